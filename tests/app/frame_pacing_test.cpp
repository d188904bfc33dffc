// The pacing both windowed loops share: live frames never jump more than 0.1 s, a play script
// catches up after a stall by a few frames only, and frame times sum up by nearest sample.
#include "app/frame_pacing.h"

#include <gtest/gtest.h>

#include "app/play_script.h"

namespace {

TEST(FramePacing, ALiveFrameNeverJumpsAheadMoreThanATenth) {
    EXPECT_DOUBLE_EQ(app::liveFrameSeconds(1.0 / 60), 1.0 / 60);
    EXPECT_DOUBLE_EQ(app::liveFrameSeconds(0.1), 0.1);
    EXPECT_DOUBLE_EQ(app::liveFrameSeconds(3.0), 0.1);
}

/// Frames run when the pacer is given `seconds` of real time after the first frame has run.
int framesAfter(app::ScriptPacer& p, double seconds) {
    p.elapse(seconds);
    int n = 0;
    while (p.frameDue()) {
        p.frameRun();
        ++n;
    }
    return n;
}

TEST(FramePacing, AScriptOwesFpsTimesSpeedFramesASecondCappedAfterAStall) {
    struct Case {
        double speed, seconds;
        int frames;
    };
    const Case cases[] = {
        {1, 0, 1},         // the first frame comes at once
        {1, 1.0 / 60, 2},  // one more a sixtieth of a second later
        {1, 10, 3},        // a stall: at most max(2, ceil(1 * 3)) = 3 owed
        {4, 10, 12},       // speed 4: ceil(12) = 12
        {0.5, 10, 2},      // slow scripts still owe 2
        {2.5, 10, 8},      // ceil(7.5) = 8
    };
    for (const Case& c : cases) {
        app::ScriptPacer p(60, c.speed);
        EXPECT_EQ(framesAfter(p, c.seconds), c.frames) << "speed " << c.speed << ", " << c.seconds << " s";
    }
    app::ScriptPacer p(60, 1);
    framesAfter(p, 0);
    EXPECT_EQ(framesAfter(p, 0.5 / 60), 0);  // half a frame's time: nothing yet
    EXPECT_EQ(framesAfter(p, 0.5 / 60), 1);
}

TEST(FramePacing, FrameTimesSumUpByTheNearestSample) {
    std::vector<float> t;
    for (int i = 100; i >= 1; --i) t.push_back(static_cast<float>(i));
    app::FrameTimes s = app::summarizeFrameTimes(t);
    EXPECT_FLOAT_EQ(s.p50, 51);  // index round(0.5 * 99) = 50
    EXPECT_FLOAT_EQ(s.p99, 99);  // index round(0.99 * 99) = 98
    EXPECT_FLOAT_EQ(s.max, 100);
    app::FrameTimes none = app::summarizeFrameTimes({});
    EXPECT_EQ(none.max, 0);
}

TEST(FramePacing, AFailedScriptIsReportedAsFileLineWhy) {
    EXPECT_EQ(app::playErrorLine(app::PlayError(3, "no such target"), "plays/x.play"),
              "plays/x.play:3: no such target");
    // A line of an included script names that script.
    EXPECT_EQ(app::playErrorLine(app::PlayError(7, "bad", "plays/inc.play"), "plays/x.play"), "plays/inc.play:7: bad");
}

}  // namespace

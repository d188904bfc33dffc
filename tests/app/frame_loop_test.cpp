// The one main-loop step every runner uses: the contract's order, each frame source on each clock,
// a draw that waits for its pictures, quitting, a closed window and the frame limit, against a
// backend that writes down what it is asked.
#include "app/frame_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace {

using app::FrameLoop;
using app::FrameSource;

// Drives the frame loop by hand with made-up times and checks the calls it makes, the frames it
// runs and the game time that results. The backend stands in for a window: each call the loop
// makes adds a word to one log string, and public flags decide what the loop is told about the
// window and the pictures. Tests put their own words into the same log through the loop's hooks,
// so one string comparison checks the order across both. A backend must be attached to the
// session's engine, and the engine given a scene, before a loop steps.
class LoggingBackend final : public platform::WindowBackend {
public:
    void attach(platform::Engine& e) override { engine = &e; }
    void detach() override { engine = nullptr; }
    // Returning false tells the loop that the window is closed, which ends the run before a frame
    // is made.
    bool pollEvents() override {
        log += "poll ";
        return open;
    }
    void afterFrame() override { log += "after "; }
    bool visible() const override { return shown; }
    // False means the pictures for this draw are not in yet. The loop then holds its frames and
    // asks again at the next step.
    bool draw() override {
        log += "draw ";
        return picturesIn;
    }
    void present() override { log += "present "; }
    // Decides whether a quit asked for by the game ends a scripted run early. With false, the
    // script plays on to its end.
    bool quitEndsRun() const override { return window; }
    platform::ViewMapping view() const override { return platform::ViewMapping({1280, 720}, {1280, 720}); }
    const platform::Overlays& overlays() const override { return overlays_; }

    platform::Engine* engine = nullptr;
    std::string log;
    bool open = true, shown = true, picturesIn = true, window = true;

private:
    platform::Overlays overlays_;
};

class FrameLoopTest : public testing::Test {
protected:
    FrameLoopTest() : session(options()) {
        session.engine().setActiveScene(std::make_unique<platform::Scene>("Empty"));
        backend.attach(session.engine());
    }
    // Static, because the constructor calls it to build the session before the fixture's other
    // members exist.
    static app::SessionOptions options() {
        app::SessionOptions o;
        o.echoLogs = false;
        return o;
    }
    // Loops made here share the fixture's session and backend, so game time, the log and the flags
    // carry over from one loop to the next in a test. The loop's own frame count starts again at
    // zero.
    FrameLoop make(FrameSource source, bool virtualClock) {
        app::FrameLoopOptions lo;
        lo.source = source;
        lo.virtualClock = virtualClock;
        return FrameLoop(session, backend, lo);
    }
    double gameTime() { return session.engine().time().realTime(); }
    app::Session session;
    LoggingBackend backend;
};

TEST_F(FrameLoopTest, AStepPollsRunsItsFramesWithTheirAfterWorkAndDrawsOnlyWhenVisible) {
    FrameLoop loop = make(FrameSource::Live, true);
    loop.afterFrame = [&] { backend.log += "hook "; };
    loop.afterDraw = [&] { backend.log += "shot "; };
    EXPECT_TRUE(loop.step(0));
    // The test's hook runs before the backend's afterFrame, and the picture hook runs between draw
    // and present, while the drawn frame has not been presented yet.
    EXPECT_EQ(backend.log, "poll hook after draw shot present ");
    EXPECT_TRUE(loop.drew());
    backend.log.clear();
    backend.shown = false;
    EXPECT_TRUE(loop.step(0));
    EXPECT_EQ(backend.log, "poll hook after ");  // the game goes on, nothing is drawn
    EXPECT_FALSE(loop.drew());
    EXPECT_EQ(loop.frames(), 2);
}

TEST_F(FrameLoopTest, EachSourceRunsTheFramesItsClockOwes) {
    struct Case {
        const char* what;
        FrameSource source;
        bool virtualClock;
        std::vector<double> steps;  // real times of the steps
        long frames;
        double gameSeconds;  // the game time of the last frame (the first is at 0)
    };
    const double f = 1.0 / 60;
    const Case cases[] = {
        {"live: the first frame is 0 s, then real time", FrameSource::Live, false, {5, 5.05}, 2, 0.05},
        {"live: a stall counts a tenth", FrameSource::Live, false, {5, 8}, 2, 0.1},
        {"recorded: whole frames, the first at once", FrameSource::Recorded, false, {5, 5.02, 5.04}, 3, 2 * f},
        {"recorded: after a stall three frames at most", FrameSource::Recorded, false, {5, 9}, 4, 3 * f},
        {"virtual clock: one whole frame a step", FrameSource::Recorded, true, {0, 0, 0}, 3, 2 * f},
        {"live on a virtual clock: whole frames", FrameSource::Live, true, {0, 7}, 2, f},
    };
    for (const Case& c : cases) {
        app::Session s(options());
        s.engine().setActiveScene(std::make_unique<platform::Scene>("Empty"));
        LoggingBackend b;
        b.attach(s.engine());
        app::FrameLoopOptions lo;
        lo.source = c.source;
        lo.virtualClock = c.virtualClock;
        FrameLoop loop(s, b, lo);
        for (double t : c.steps) ASSERT_TRUE(loop.step(t)) << c.what;
        EXPECT_EQ(loop.frames(), c.frames) << c.what;
        EXPECT_NEAR(s.engine().time().realTime(), c.gameSeconds, 1e-9) << c.what;
    }
}

TEST_F(FrameLoopTest, ADrawWaitingForPicturesHoldsTheFramesAndTheGameClock) {
    FrameLoop loop = make(FrameSource::Recorded, false);
    ASSERT_TRUE(loop.step(1));
    backend.picturesIn = false;
    // One frame falls due and runs, but its draw is refused, so the loop enters the waiting state
    // with that frame made and not yet shown.
    ASSERT_TRUE(loop.step(1 + 1.0 / 60));
    EXPECT_TRUE(loop.waitingForPictures());
    const long frames = loop.frames();
    const double at = gameTime();
    backend.log.clear();
    ASSERT_TRUE(loop.step(3));  // still not in: only the draw is tried again
    // No "poll" and no "after" in the log means that the step did nothing but retry the draw.
    // There is no "present" either, because the retry failed too.
    EXPECT_EQ(backend.log, "draw ");
    backend.picturesIn = true;
    ASSERT_TRUE(loop.step(4));
    EXPECT_FALSE(loop.waitingForPictures());
    EXPECT_TRUE(loop.drew());
    EXPECT_EQ(loop.frames(), frames);
    EXPECT_EQ(gameTime(), at);
    ASSERT_TRUE(loop.step(4 + 1.0 / 60));  // the wait was no time of the game's: one frame
    // Frame time is counted from the step at 4 s, when the draw succeeded. Had the roughly three
    // seconds of waiting been counted, the loop would have owed its cap of three frames here.
    EXPECT_EQ(loop.frames(), frames + 1);
}

// The hook asks to quit during the second frame, and the cases differ in what that does. A live
// game stops there undrawn, a script with a window stops there after drawing, and a windowless
// script ignores it and runs its full 0.5 s, which is 30 frames at 60 a second.
TEST(FrameLoopQuit, QuittingEndsAPersonsGameAtOnceAScriptAfterItsLastDrawAndNoWindowlessRun) {
    struct Case {
        const char* what;
        FrameSource source;
        bool window;
        FrameLoop::End end;
        long frames;
        bool lastStepDrew;
    };
    const Case cases[] = {
        {"a person's game closes without drawing", FrameSource::Live, true, FrameLoop::End::Quit, 2, false},
        {"a script draws its last frame", FrameSource::Script, true, FrameLoop::End::ScriptDone, 2, true},
        {"a windowless run plays its script on", FrameSource::Script, false, FrameLoop::End::ScriptDone, 30, false},
    };
    for (const Case& c : cases) {
        app::SessionOptions o;
        o.echoLogs = false;
        app::Session s(o);
        s.engine().setActiveScene(std::make_unique<platform::Scene>("Empty"));
        LoggingBackend b;
        b.window = c.window;
        b.attach(s.engine());
        app::FrameLoopOptions lo;
        lo.source = c.source;
        lo.virtualClock = true;
        FrameLoop loop(s, b, lo);
        loop.afterFrame = [&] {
            // The count already includes the frame being finished when the hook runs, so this
            // fires in the second frame and not the third.
            if (loop.frames() == 2) s.engine().device().quit();
        };
        if (c.source == FrameSource::Script) loop.play(app::parsePlayScript("wait 0.5\n"));
        while (loop.step(0)) {
        }
        EXPECT_EQ(loop.ended(), c.end) << c.what;
        EXPECT_EQ(loop.frames(), c.frames) << c.what;
        // The windowless case is left out, so the drew value in its row is a filler and not an
        // expectation.
        if (c.window) {
            EXPECT_EQ(loop.drew(), c.lastStepDrew) << c.what;
        }
    }
}

TEST_F(FrameLoopTest, AClosedWindowAFrameLimitAndMoreCommandsEndTheRunAsTheySay) {
    {
        FrameLoop loop = make(FrameSource::Script, true);
        loop.play(app::parsePlayScript("wait 1\n"));
        backend.open = false;
        EXPECT_FALSE(loop.step(0));
        EXPECT_EQ(loop.ended(), FrameLoop::End::WindowClosed);
        EXPECT_EQ(loop.frames(), 0);
        // The backend is shared by the loops below, which would end at once if the window stayed
        // closed.
        backend.open = true;
    }
    {
        app::FrameLoopOptions lo;
        lo.source = FrameSource::Script;
        lo.virtualClock = true;
        // One second of script is 60 frames, so the limit of 12 is reached first and must be the
        // reported reason.
        lo.maxFrames = 12;
        FrameLoop loop(session, backend, lo);
        loop.play(app::parsePlayScript("wait 1\n"));
        EXPECT_EQ(loop.runToEnd(), FrameLoop::End::Limit);
        EXPECT_EQ(loop.frames(), 12);
    }
    FrameLoop loop = make(FrameSource::Script, true);
    int asked = 0;
    // Asked whenever the commands at hand have run out; nullopt means there are no more. The empty
    // list given to play() runs no frame, so the first request comes at once. Three answers and
    // the final nullopt make four requests.
    loop.moreCommands = [&]() -> std::optional<std::vector<app::PlayCommand>> {
        if (++asked > 3) return std::nullopt;
        return app::parsePlayScript("wait 0.1\n");
    };
    loop.play({});
    EXPECT_EQ(loop.runToEnd(), FrameLoop::End::ScriptDone);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(loop.frames(), 18);  // three lines of six frames each
}

TEST(FrameLoopFailure, APlayErrorNamesItsScriptAndLineAnyOtherFailureItsText) {
    // The exception pointer keeps the PlayError type, from which failureLine takes the line
    // number. A plain runtime_error has none, so its text stands alone without the script's name.
    std::exception_ptr play = std::make_exception_ptr(app::PlayError(3, "no active object matches 'X'"));
    EXPECT_EQ(app::failureLine(play, "plays/a.play"), "plays/a.play:3: no active object matches 'X'");
    std::exception_ptr other = std::make_exception_ptr(std::runtime_error("the build list is empty"));
    EXPECT_EQ(app::failureLine(other, "plays/a.play"), "the build list is empty");
}

}  // namespace

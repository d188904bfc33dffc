// Waiting shown without words: while a tool does its work, a ring at the spot where the next tool
// will be ready fills at the pace of the work, and is full when the next tool is ready; a touch on
// the tool at work wobbles it and sends bubbles up. The chains' own times are untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/play_script.h"
#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "support/trace_reader.h"

namespace {

struct RingWatch {
    std::string ring;       ///< the ring's object path, from the scene
    std::string nextShown;  ///< the trace line that says the next tool is ready
};

/// Plays `play` and, at each moment the next tool is ready, reads how full the ring was in the
/// frame before; also the most the ring was ever filled while no tool was at work.
struct RingRun {
    std::vector<float> fillWhenReady;
    int framesShown = 0;
    int framesShownWhileAToolWaits = 0;  ///< a listed tool could be moved while the ring showed
};

RingRun watchRing(const std::string& play, const std::vector<RingWatch>& rings) {
    app::Session s(testing_support::quietOptions());
    s.start();
    app::PlayScriptPlayer player(s);
    platform::Engine& e = s.engine();
    RingRun run;
    std::map<std::string, float> last;  ///< each ring's fill at the end of the last frame
    for (const RingWatch& w : rings) last[w.ring] = -1;
    e.onRender = [&] {
        for (const RingWatch& w : rings) {
            platform::GameObject* o = e.activeScene() ? e.activeScene()->findPath(w.ring) : nullptr;
            float f = o && o->waitRing() ? o->waitRing()->fill() : -1;
            last[w.ring] = f;
            if (f >= 0) ++run.framesShown;
            if (f < 0) continue;
            const auto& siblings = o->parent() ? o->parent()->children() : e.activeScene()->roots();
            for (const std::string& tool : o->waitRing()->after)
                for (const auto& c : siblings)
                    if (c->name() == tool && c->activeInHierarchy())
                        for (const auto& script : c->scripts())
                            if (script->handlesPointer()) ++run.framesShownWhileAToolWaits;
        }
    };
    e.trace().addListener([&](const std::string& line) {
        for (const RingWatch& w : rings)
            if (line.find(w.nextShown) != std::string::npos && last[w.ring] >= 0) {
                run.fillWhenReady.push_back(last[w.ring]);
            }
    });
    player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/" + play));
    return run;
}

TEST(WaitingCue, TheRingFillsAtThePaceOfEachPourAndIsFullWhenTheNextToolIsReady) {
    struct Case {
        const char* play;
        std::vector<RingWatch> rings;
        std::size_t handOvers;
    };
    const Case cases[] = {
        // the kitchen: three pours to the next pour tool, the vaseline to the spoon
        {"pink.play",
         {{"NextToolRing", "active FirstMakingScene/HandIndication 1"},
          {"SpoonRing", "active FirstMakingScene/SpoonIndicationHand 1"}},
         4},
        // the pink and the blue decoration: six tools to the next
        {"pink.play", {{"PinkToolScene/PinkSlimetool/NextToolRing", "PinkSlimetool/PinkSlimeHandIndication 1"}}, 6},
        {"blue.play", {{"BlueToolScene/BlueSlimetool/NextToolRing", "BlueSlimetool/PinkSlimeHandIndication 1"}}, 6},
    };
    for (const Case& c : cases) {
        RingRun run = watchRing(c.play, c.rings);
        ASSERT_EQ(run.fillWhenReady.size(), c.handOvers) << c.play << " " << c.rings[0].ring;
        for (float f : run.fillWhenReady) {
            EXPECT_GE(f, 0.985f) << c.rings[0].ring << ": not full when the next tool is ready";
            EXPECT_LE(f, 1.0f);
        }
        EXPECT_EQ(run.framesShownWhileAToolWaits, 0) << c.rings[0].ring;
        EXPECT_GT(run.framesShown, 60 * 15) << c.rings[0].ring;
    }
}

TEST(WaitingCue, ATouchOnThePouringToolWobblesItAndSendsBubblesUp) {
    app::SessionOptions o = testing_support::quietOptions();
    o.traceTouches = true;
    app::Session s(o);
    s.start("FirstMakingScene");
    app::PlayScriptPlayer player(s);
    player.run(app::parsePlayScript("wait 1\ndrag WaterGlassOBj to Bowl in 0.5\nwait 2\ntap WaterGlassOBj\n"));
    platform::Engine& e = s.engine();
    auto fx = testing_support::eventsOfKind(e.trace().lines(), "touchfx");
    ASSERT_FALSE(fx.empty());
    EXPECT_EQ(fx.back(), "touchfx wobble FirstMakingScene/WaterGlassOBj");
    ASSERT_FALSE(e.touchAnswers().sparks().empty());
    EXPECT_TRUE(e.touchAnswers().sparks().back().bubbles);
    // A tap on nothing sparkles without bubbles.
    player.run(app::parsePlayScript("tap -6,3\n"));
    EXPECT_FALSE(e.touchAnswers().sparks().back().bubbles);
}

}  // namespace

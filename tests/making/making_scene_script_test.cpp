// The making sequence: the fly-in, the four pour chains with their timings and places, and the
// settings panel's pause in the middle of one.
#include <cmath>

#include "game/making/making_scene_script.h"
#include "game/making/tool_drags.h"
#include "making_fixture.h"

using making_test::at;
using making_test::effect;
using making_test::kFrame;
using making_test::kSameFrame;
using platform::Vec3;

namespace {

void expectNear(Vec3 got, Vec3 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

using MakingSequence = making_test::MakingScene;

TEST_F(MakingSequence, TheGlassFliesInInHalfASecondThenWaitsToBeDragged) {
    EXPECT_TRUE(object("SettingPopup/SettingButton").button()->interactable);
    run(0.25 + kFrame / 2);  // frames at 0, 1/60, ..., 0.25
    // Linear: halfway there at half time.
    expectNear(object("WaterGlassOBj").localPosition(), {(10.5f + 5.03f) / 2, -2.98f, 0});
    EXPECT_EQ(object("WaterGlassOBj").getScript<ToolDrags>(), nullptr);
    play("until \"" + hintShown() + "\" within 1\n");
    EXPECT_NEAR(now(), 0.5, kSameFrame);
    expectNear(object("WaterGlassOBj").localPosition(), {5.03f, -2.98f, 0});
    ASSERT_NE(object("WaterGlassOBj").getScript<ToolDrags>(), nullptr);
    session.step();
    expectNear(object("WaterGlassOBj").getScript<ToolDrags>()->startPosition, {5.03f, -2.98f, 0});
    for (const char* other : {"WhiteGlueBowl", "Borex", "vaseline", "Spoon"})
        EXPECT_EQ(object(other).getScript<ToolDrags>(), nullptr) << other;
}

/// What one pour chain does, in seconds after its bowl contact.
struct Pour {
    const char* tool;
    const char* particle;
    double particleOn, particleOff;
    const char* sound;
    double soundAt;
    const char* newSprite;  // nullptr: the tool keeps its look
    double taskComplete, nextReady;
    const char* next;  // the tool (or the spoon) that becomes draggable
    Vec3 nextPlace;
    Vec3 pourPlace;
    float pourAngle;
};

const Pour kPours[] = {
    {"WaterGlassOBj",
     "WaterParticle",
     2.5,
     6.3,
     "pour",
     2.5,
     nullptr,
     7.7,
     8.2,
     "WhiteGlueBowl",
     {4.35f, -1.98f, 0},
     {0.89f, 2.1f, 0},
     120},
    {"WhiteGlueBowl",
     "GlueParticle",
     1.0,
     4.2,
     "glue",
     2.2,
     "make_glueOpen",
     5.2,
     5.7,
     "Borex",
     {4.35f, -1.98f, 0},
     {-1, 3.02f, 0},
     180},
    {"Borex",
     "BorexParticle",
     1.0,
     4.2,
     "glue",
     2.2,
     "make_boraxOpen",
     5.2,
     5.7,
     "vaseline",
     {4.35f, -1.98f, 0},
     {-2.06f, 2.35f, 0},
     -100},
    {"vaseline",
     "VaselineParticle",
     1.0,
     4.2,
     "glue",
     2.2,
     nullptr,
     5.2,
     5.7,
     "Spoon",
     {0.44f, -0.68f, 0},
     {0.86f, 1.82f, 0},
     25},
};

TEST_F(MakingSequence, EachPourRunsItsChainAndHandsOverToTheNextTool) {
    for (const Pour& p : kPours) {
        SCOPED_TRACE(p.tool);
        pourWhenReady(p.tool);
        std::vector<double> contacts = times("log Here coliiion done");
        ASSERT_FALSE(contacts.empty());
        double t0 = contacts.back();
        EXPECT_FALSE(object("HandIndication").activeSelf()) << "hidden from the press on";

        // Over the bowl, tilted: where it pours from.
        play("until \"particles " + at(p.particle) + " play\" within 4\n");
        EXPECT_NEAR(now() - t0, p.particleOn, kSameFrame);
        run(std::max(0.0, 2.6 - (now() - t0)));
        expectNear(object(p.tool).localPosition(), p.pourPlace);
        EXPECT_NEAR(object(p.tool).eulerAngles().z, p.pourAngle, 0.01f);

        std::string ready = std::string(p.next) == "Spoon" ? spoonHintShown() : hintShown();
        play("until \"" + ready + "\" within 9\n");
        EXPECT_NEAR(now() - t0, p.nextReady, kSameFrame) << "contact to the next tool draggable";
        EXPECT_NEAR(first("particles " + at(p.particle) + " stop", t0) - t0, p.particleOff, kSameFrame);
        EXPECT_NEAR(first(effect(p.sound), t0) - t0, p.soundAt, kSameFrame);
        EXPECT_NEAR(first(effect("taskComplete"), t0) - t0, p.taskComplete, kSameFrame);
        std::string spriteLine = "sprite " + at(p.tool) + (p.newSprite ? std::string(" ") + p.newSprite : "");
        if (p.newSprite) EXPECT_NEAR(first(spriteLine, t0) - t0, p.soundAt, kSameFrame);
        else
            for (const std::string& e : eventsOf("sprite")) EXPECT_EQ(e.rfind(spriteLine, 0), std::string::npos) << e;

        // Gone to the right, upright again; the next one waits at its place with a fresh handler.
        expectNear(object(p.tool).localPosition(), {15, 0, 0});
        EXPECT_NEAR(object(p.tool).eulerAngles().z, 0, 0.01f);
        expectNear(object(p.next).localPosition(), p.nextPlace);
        EXPECT_NE(object(p.next).getScript<ToolDrags>(), nullptr);
    }
    // Only the vaseline asks for the rate popup, when it has left.
    std::vector<double> rate = times("rate event 1");
    ASSERT_EQ(rate.size(), 1u);
    EXPECT_NEAR(rate[0], first(effect("taskComplete"), times("log Here coliiion done").back()), kSameFrame);
    // Every ingredient shows in the bowl.
    EXPECT_EQ(object("Bowl/BowlWater").localScale().x, 1.0f);
    for (const char* layer : {"Bowl/GlueinBowl", "Bowl/PowderInBowl", "Bowl/vaselineBowl"})
        EXPECT_EQ(object(layer).spriteRenderer()->color.a, 1.0f) << layer;
}

TEST_F(MakingSequence, TheIngredientFadeRunsOnForASecondAfterTheToolStartsToTiltBack) {
    pourWhenReady("WaterGlassOBj");
    pourWhenReady("WhiteGlueBowl");
    double t0 = times("log Here coliiion done").back();
    // The fade starts at 2.2 s and lasts 3 s; the tilt back starts at 4.2 s.
    run(t0 + 4.7 - now());
    float a = object("Bowl/GlueinBowl").spriteRenderer()->color.a;
    float u = 2.5f / 3.0f;
    EXPECT_NEAR(a, -u * (u - 2), 0.01f) << "out-quadratic, still on its way";
    run(t0 + 5.25 - now());
    EXPECT_EQ(object("Bowl/GlueinBowl").spriteRenderer()->color.a, 1.0f);
}

TEST_F(MakingSequence, TheSettingsPanelOpenForTenSecondsDuringTheWaterWaitDelaysTheRestByThat) {
    pourWhenReady("WaterGlassOBj");
    double t0 = times("log Here coliiion done").back();
    run(t0 + 4.0 - now());  // in the middle of the 2.8 s wait
    play("tap SettingPopup/SettingButton\nwait 10\ntap SettingPopup/SettingPanel/Box/CloseButton\n");
    std::vector<double> stop = times("timescale 0"), go = times("timescale 1");
    ASSERT_EQ(stop.size(), 1u);
    ASSERT_EQ(go.size(), 1u);
    double paused = go[0] - stop[0];
    EXPECT_NEAR(paused, 10 + 2 * kFrame, kSameFrame) << "open on the first tap's release, closed on the second's";
    play("until \"" + hintShown() + "\" within 20\n");
    EXPECT_NEAR(now() - t0, 8.2 + paused, kSameFrame);
    EXPECT_NEAR(first("particles " + at("WaterParticle") + " stop", t0) - t0, 6.3 + paused, kSameFrame);
}

}  // namespace

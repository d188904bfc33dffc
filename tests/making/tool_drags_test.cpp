// The drag handler: grab offset, glide back, the hint hands, the settings panel's pause of the
// pointer, the spoon's circling and the kneading hand's end of drag.
#include <cmath>
#include <memory>

#include "game/making/making_scene_script.h"
#include "game/making/tool_drags.h"
#include "game/rainbow_decoration/rainbow_hand_work.h"
#include "game/sounds/sound_manager.h"
#include "game/state/game_manager.h"
#include "making_fixture.h"
#include "platform/core/scene.h"

using making_test::at;
using making_test::kFrame;
using making_test::kSameFrame;
using platform::Vec3;

namespace {

constexpr Vec3 kGlassRest{5.03f, -2.98f, 0};
constexpr Vec3 kSpoonRest{0.44f, -0.68f, 0};

void expectNear(Vec3 got, Vec3 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

class ToolDragsInScene : public making_test::MakingScene {
protected:
    platform::GameObject& glass() { return object("WaterGlassOBj"); }
    /// Waits for the glass's fly-in; the handler starts in the frame after it lands.
    void glassReady() { play("until \"" + hintShown() + "\" within 2\nwait 0.05\n"); }
};

TEST_F(ToolDragsInScene, GrabbedOffCentreTheGrabbedPointStaysUnderThePointer) {
    glassReady();
    // 0.3 right of and 0.5 above the glass's centre.
    play("press 5.33,-2.48\n");
    play("move 4,2 in 0.25\n");
    expectNear(glass().position(), {4 - 0.3f, 2 - 0.5f, 0});
    play("move 3,3 in 0.25\n");
    expectNear(glass().position(), {3 - 0.3f, 3 - 0.5f, 0});
    EXPECT_EQ(glass().position().z, 0.0f);
    EXPECT_EQ(times("log Here").size(), 0u) << "the path stays clear of the bowl";
}

TEST_F(ToolDragsInScene, ReleasedAwayFromTheBowlItGlidesBackInHalfASecondAndTheHintShowsAgain) {
    glassReady();
    play("press WaterGlassOBj\nmove 4,2 in 0.3\n");
    EXPECT_FALSE(object("HandIndication").activeSelf()) << "hidden while held";
    Vec3 releasedAt = glass().position();
    play("release\n");
    double released = now();
    EXPECT_NEAR(first(hintShown(), released), released, kSameFrame);
    EXPECT_TRUE(object("HandIndication").activeSelf());

    // Halfway through, the default ease (out-quadratic) has covered three quarters of the way.
    run(0.25);
    Vec3 quarter = platform::lerp(releasedAt, kGlassRest, 0.75f);
    expectNear(glass().position(), quarter);
    run(0.25);
    expectNear(glass().position(), kGlassRest);
    EXPECT_TRUE(times("log Here Coliision").empty()) << "no pour without the bowl";
    EXPECT_NE(glass().getScript<ToolDrags>(), nullptr) << "still the glass's turn";
}

TEST_F(ToolDragsInScene, AGlideBackThatTouchesTheBowlStillEndsAtTheRestPlaceWhileTheGlassTilts) {
    glassReady();
    // Carried round the bowl and let go beyond it: the way back crosses the bowl.
    play("press WaterGlassOBj\nmove 5,3 in 0.3\nmove -4,3 in 0.3\nrelease\n");
    double released = now();
    ASSERT_TRUE(times("log Here Coliision").empty()) << "touched the bowl before the release";
    play("wait 0.3\n");
    ASSERT_FALSE(times("log Here Coliision").empty()) << "the glide did not reach the bowl";
    EXPECT_EQ(glass().getScript<ToolDrags>(), nullptr) << "the pour has taken the handler";
    // The glide ends where it was going, half a second after the release, as the glass tilts.
    play("wait " + std::to_string(released + 0.5 + kFrame - now()) + "\n");
    expectNear(glass().position(), kGlassRest);
    EXPECT_GT(glass().eulerAngles().z, 1.0f) << "the pour's tilt runs meanwhile";
}

TEST_F(ToolDragsInScene, WhileTheSettingsPanelIsOpenPressDragAndReleaseAreIgnored) {
    glassReady();
    play("tap SettingPopup/SettingButton\n");
    ASSERT_TRUE(GameManager::Instance()->ForUI) << "the panel is open";
    std::size_t linesBefore = engine().trace().lines().size();
    play("press WaterGlassOBj\nmove 4,2 in 0.3\nrelease\nwait 0.6\n");
    expectNear(glass().position(), kGlassRest);
    EXPECT_TRUE(object("HandIndication").activeSelf()) << "the hint keeps its state";
    const auto& lines = engine().trace().lines();
    for (std::size_t i = linesBefore; i < lines.size(); ++i) ADD_FAILURE() << "unexpected: " << lines[i];
}

TEST_F(ToolDragsInScene, TheSpoonCirclesItsRestPlaceClockwiseAndASecondDragGoesOnFromItsAngle) {
    makeUpToSpoon();
    platform::GameObject& spoon = object("Spoon");
    play("wait 0.05\n");
    expectNear(spoon.position(), kSpoonRest);

    play("press Spoon\n");
    double pressed = now();
    EXPECT_NEAR(first("loop " + at("SoundManager/loopSource") + " spoonInGlass", pressed), pressed, kSameFrame);
    EXPECT_FALSE(object("SpoonIndicationHand").activeSelf());
    // Held still: a drag frame comes every frame; each advances the angle by 5 rad/s x 1/60 s.
    for (int n = 1; n <= 30; ++n) {
        platform::Vec3 before = spoon.position();
        session.step();
        // Angle 0 is straight up: over the top the spoon moves right, so it turns clockwise.
        if (n == 2) {
            EXPECT_GT(spoon.position().x, before.x);
        }
        float a = 5.0f * static_cast<float>(n) * static_cast<float>(kFrame);
        expectNear(spoon.position(), {kSpoonRest.x + std::sin(a), kSpoonRest.y + std::cos(a), 0}, 2e-3f);
    }
    EXPECT_EQ(times("log In The Spoon Condition of Distance").size(), 30u);
    EXPECT_EQ(times("log In The Spoon Function Caliing").size(), 30u);
    EXPECT_EQ(spoon.spriteRenderer()->sprite->name, "make_spoonStir");

    play("release\n");
    double released = now();
    EXPECT_NEAR(first("stop " + at("SoundManager/loopSource"), released), released, kSameFrame);
    EXPECT_NEAR(first(spoonHintShown(), released), released, kSameFrame);
    play("wait 0.6\n");
    expectNear(spoon.position(), kSpoonRest);

    play("press Spoon\n");
    session.step();
    float a = 5.0f * 31 * static_cast<float>(kFrame);
    expectNear(spoon.position(), {kSpoonRest.x + std::sin(a), kSpoonRest.y + std::cos(a), 0}, 2e-3f);
    EXPECT_NEAR(spoon.getScript<ToolDrags>()->_angle, a, 1e-4f);
}

// --- the kneading hand of the rainbow stage, in a scene built here ---------------------------

class KneadingHand : public ::testing::Test {
protected:
    KneadingHand() : session(making_test::quietOptions()) {
        auto& e = session.engine();
        scene = &e.setActiveScene(std::make_unique<platform::Scene>("Knead"));
        e.instantiatePrefab("SoundManager", nullptr);
        auto worker = scene->createRoot("Kneading");
        knead = worker->addScript<RainBOwHandWorlk>();
        // Every object the kneading stage may touch exists, so its own start finds what it needs.
        auto part = [&](const char* name) {
            auto o = scene->createRoot(name);
            o->addSpriteRenderer();
            return o;
        };
        knead->MIxture = part("Mixture")->ref();
        knead->NextStretchBtn = part("NextStretchBtn")->ref();
        knead->RainBOwHandScene = worker->ref();
        knead->RainBOwStrectchScene = part("Stretch")->ref();
        knead->Hand1 = part("Hand1")->ref();
        auto btn = scene->createRoot("SettingButton");
        btn->addButton();
        knead->SettingBtn = platform::PartRef<platform::Button>(btn->ref());
        hand = scene->createRoot("Hand");
        hand->setLocalPosition({0.58f, -4.78f, 0});
        hand->addSpriteRenderer();
        hand->addBoxCollider().size = {1.5f, 1.5f};
        knead->HAnd = hand->ref();
        session.step();
        hand->addScript<ToolDrags>();
        session.step();  // the handler starts: the rest place is recorded
    }
    std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        for (auto& l : session.engine().trace().lines())
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }
    void play(const std::string& s) {
        app::PlayScriptPlayer p(session);
        p.run(app::parsePlayScript(s));
    }

    app::Session session;
    platform::Scene* scene = nullptr;
    RainBOwHandWorlk* knead = nullptr;
    std::shared_ptr<platform::GameObject> hand;
};

TEST_F(KneadingHand, CirclesWhileKneadingGoesOnAndEndsItsDragInTheFrameThatFindsStageFive) {
    knead->CountHands = 3;
    SoundManager::instance->PlayLoop(SoundManager::instance->handMovement);  // the kneading stage's loop
    play("press 0.58,-4.78\n");
    for (int i = 0; i < 5; ++i) session.step();
    EXPECT_EQ(lines("log In The Hand Condition of Distance").size(), 5u);
    EXPECT_NEAR(hand->position().y, -4.78f + std::cos(5.0f * 5 / 60), 2e-3f) << "circling its rest place";
    ASSERT_NE(hand->getScript<ToolDrags>(), nullptr);

    knead->CountHands = 5;  // what the stage's chains do while the child kneads
    session.step();
    double done = session.engine().time().realTime();
    EXPECT_EQ(hand->getScript<ToolDrags>(), nullptr) << "handler removed at the end of that frame";
    EXPECT_EQ(hand->boxCollider(), nullptr);
    ASSERT_EQ(lines("sound Knead/SoundManager/effectSource taskComplete").size(), 1u);
    ASSERT_EQ(lines("stop Knead/SoundManager/loopSource").size(), 1u);
    EXPECT_NEAR(std::strtod(lines("stop Knead/SoundManager/loopSource")[0].c_str(), nullptr), done, kSameFrame);
    EXPECT_NEAR(std::strtod(lines("taskComplete")[0].c_str(), nullptr), done, kSameFrame);

    // The pointer is still down, but no further drag frame reaches the hand; it slides away, linearly.
    Vec3 from = hand->localPosition();
    play("wait 0.25\n");
    expectNear(hand->localPosition(), platform::lerp(from, {0.58f, -8.29f, 0}, 0.5f), 2e-3f);
    play("wait 0.25\nrelease\nwait 0.5\n");
    expectNear(hand->localPosition(), {0.58f, -8.29f, 0});
    EXPECT_EQ(lines("log In The Hand Condition of Distance").size(), 6u) << "no drag frame after the end";
}

}  // namespace

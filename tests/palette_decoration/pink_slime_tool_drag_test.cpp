// The drag handler of the pink and blue decoration tools and of the kneading hand, in the real
// decoration scene: only the armed tool follows the finger, a released tool glides back, the
// settings panel's flag freezes it, and the kneading hand circles instead of following.
#include <gtest/gtest.h>

#include <cmath>

#include "decor_fixture.h"
#include "game/palette_decoration/pink_slime_general_script.h"
#include "game/palette_decoration/pink_slime_hand_work.h"
#include "game/palette_decoration/pink_slime_tool_drag.h"
#include "game/state/game_manager.h"

namespace {

using decor_test::Colour;
using decor_test::DecorScene;
using decor_test::kFrame;
using platform::Vec3;

constexpr Vec3 kReadyLocal{5.03f, -2.98f, 0};

std::string point(float x, float y) { return std::to_string(x) + "," + std::to_string(y); }

TEST(PinkSlimeToolDragTest, OnlyTheArmedToolFollowsTheFinger) {
    DecorScene d;
    d.play("until \"" + d.hintShown() + "\" within 2\n");
    // Nail paint is armed; every other tool waits unarmed, whatever the child presses.
    for (const char* name : {"Mascara", "LipStickLower", "LipGloss", "PurpleFoundation", "BaseBack", "Cream"}) {
        SCOPED_TRACE(name);
        platform::GameObject& t = d.tool(name);
        Vec3 before = t.position();
        d.play(std::string("drag ") + name + " to 0,3 in 0.3\n");
        EXPECT_EQ(t.position(), before);
        EXPECT_EQ(t.getScript<PinkSlimeToolDrag>(), nullptr);
    }
    EXPECT_TRUE(d.times("log Here Coliision").empty());
    d.play("drag PinkNailPaint to 0,3 in 0.3\n");
    EXPECT_NE(d.tool("PinkNailPaint").localPosition(), kReadyLocal);
}

TEST(PinkSlimeToolDragTest, PressingDuringTheFlyInDoesNothingAndTheHintWaitsForItsEnd) {
    DecorScene d;
    d.run(0.2);
    d.play("press PinkNailPaint\nmove 0,3 in 0.2\nrelease\n");
    EXPECT_LT(d.now(), 0.5);
    EXPECT_FALSE(d.tool("PinkSlimeHandIndication").activeSelf());
    d.play("until \"" + d.hintShown() + "\" within 1\n");
    EXPECT_NEAR(d.lastTime(d.hintShown()), 0.5 + kFrame, decor_test::kSameFrame);
    d.run(0.3);
    Vec3 p = d.tool("PinkNailPaint").localPosition();
    EXPECT_NEAR(p.x, kReadyLocal.x, 1e-4);
    EXPECT_NEAR(p.y, kReadyLocal.y, 1e-4);
}

TEST(PinkSlimeToolDragTest, AnOffCentreGrabStaysUnderTheFingerAtDepthZero) {
    DecorScene d;
    d.play("until \"" + d.hintShown() + "\" within 2\nwait 0.1\n");
    platform::GameObject& t = d.tool("PinkNailPaint");
    Vec3 rest = t.position();
    // Grab 0.3 right of and 0.5 above the pivot, then move the finger 2 units up.
    d.play("press " + point(rest.x + 0.3f, rest.y + 0.5f) + "\nmove " + point(rest.x + 0.3f, rest.y + 2.5f) +
           " in 0.5\n");
    EXPECT_NEAR(t.position().x, rest.x, 1e-3);
    EXPECT_NEAR(t.position().y, rest.y + 2, 1e-3);
    EXPECT_EQ(t.position().z, 0);
    EXPECT_FALSE(d.tool("PinkSlimeHandIndication").activeSelf());
    d.play("release\n");
}

TEST(PinkSlimeToolDragTest, AToolDroppedAwayGlidesBackInHalfASecondAndTheHintShowsAgain) {
    DecorScene d;
    d.play("until \"" + d.hintShown() + "\" within 2\nwait 0.1\n");
    platform::GameObject& t = d.tool("PinkNailPaint");
    Vec3 rest = t.position();
    d.play("drag PinkNailPaint to 6,3 in 0.3\n");
    double released = d.now();
    Vec3 dropped = t.position();
    EXPECT_TRUE(d.tool("PinkSlimeHandIndication").activeSelf());
    // Half way through the glide, out-quadratic: three quarters of the way back.
    d.run(0.25);
    float k = -0.5f * (0.5f - 2);
    EXPECT_NEAR(t.position().y, dropped.y + (rest.y - dropped.y) * k, 0.05);
    d.run(0.3);
    EXPECT_NEAR(t.position().x, rest.x, 1e-4);
    EXPECT_NEAR(t.position().y, rest.y, 1e-4);
    EXPECT_GT(d.now() - released, 0.5);
    EXPECT_TRUE(d.engine().input().cursorVisible());
}

TEST(PinkSlimeToolDragTest, WhileTheSettingsPanelIsOpenNothingMovesAndTheHintKeepsItsState) {
    DecorScene d;
    d.play("until \"" + d.hintShown() + "\" within 2\nwait 0.1\n");
    platform::GameObject& t = d.tool("PinkNailPaint");
    Vec3 rest = t.position();
    GameManager::Instance()->ForUI = true;
    d.play("drag PinkNailPaint to 6,3 in 0.3\nwait 0.6\n");
    EXPECT_EQ(t.position(), rest);
    EXPECT_TRUE(d.tool("PinkSlimeHandIndication").activeSelf());
    // A tool held when the panel opens stays where it was dropped until it is pressed again.
    GameManager::Instance()->ForUI = false;
    d.play("press PinkNailPaint\nmove 6,3 in 0.3\n");
    GameManager::Instance()->ForUI = true;
    Vec3 held = t.position();
    d.play("release\nwait 0.6\n");
    EXPECT_EQ(t.position(), held);
    EXPECT_FALSE(d.tool("PinkSlimeHandIndication").activeSelf());
    GameManager::Instance()->ForUI = false;
}

TEST(PinkSlimeToolDragTest, HoldingTheKneadingHandStillCirclesItAroundItsRestAndKneads) {
    DecorScene d;
    d.openKneading();
    d.run(0.6);
    platform::GameObject& hand = d.object("PinkSlimeHand/HandWork");
    auto* drag = hand.getScript<PinkSlimeToolDrag>();
    ASSERT_NE(drag, nullptr);
    Vec3 centre = drag->startPosition;
    EXPECT_NEAR(hand.localPosition().y, -4.73, 1e-4);
    d.play("press HandWork\n");
    double pressed = d.now();
    std::vector<float> angles;
    for (int i = 0; i < 42; ++i) {
        d.step();
        Vec3 p = hand.position();
        EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 1.0, 1e-3);
        angles.push_back(std::atan2(p.x - centre.x, p.y - centre.y));
    }
    // Clockwise from the top, 5 radians a second of scaled time.
    EXPECT_NEAR(drag->_angle, 5.0 * (d.now() - pressed), 5 * kFrame + 1e-3);
    EXPECT_GT(angles[1], angles[0]);
    EXPECT_GT(d.script<PinkSlimeHandWork>("PinkSlimeHand").count, 0);
    EXPECT_FALSE(d.object("PinkSlimeHand/Hand4").activeSelf());
    EXPECT_FALSE(d.eventsOf("loop").empty());
    // Releasing stops the kneading loop and glides the hand back to the circle's centre.
    d.play("release\nwait 0.55\n");
    EXPECT_EQ(d.eventsOf("stop").size(), 1u);
    EXPECT_NEAR(hand.position().x, centre.x, 1e-4);
    EXPECT_NEAR(hand.position().y, centre.y, 1e-4);
    // The next drag goes on from the angle reached.
    float reached = drag->_angle;
    d.play("hold HandWork for 0.1\n");
    EXPECT_GT(drag->_angle, reached);
}

}  // namespace

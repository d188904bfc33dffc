// Touch control of the stretching hands: phases, the two rectangles, the hit area from the
// sprite's world bounds, any lifted finger letting go of both hands, the hint hidden after 3 s,
// and the back button to bowl selection.
#include <gtest/gtest.h>

#include "game/shell/touch_obj.h"
#include "palette_decoration/decor_fixture.h"
#include "support/fixture.h"

namespace {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

// Two hands that share one back button, one hint and one settings button, in a bare scene. Tests
// send raw touches frame by frame and read positions, flags and log lines.
class TouchHands : public testing_support::EngineFixture {
protected:
    TouchHands() {
        // A hand reaches one unit to each side of its pivot, so the left one at (-4, -3) can be
        // touched from x -5 to -3 and y -4 to -2.
        const platform::Sprite* handSprite = engine.assets().defineSprite("hand", 200, 200);  // 2 x 2 units
        selection = &make("SelectionBtn");
        selection->setActive(false);
        hint = &make("HAnd3");
        settings = &make("SettingButton");
        // The button is made unusable here, and multi-touch is turned off below, before the first
        // frame; otherwise the start test could not tell that the scripts switched both on.
        settings->addButton().interactable = false;
        left = &hand("Hand Front", {-4, -3, 0}, handSprite);
        right = &hand("Hand Front-1", {4, -3.3f, 0}, handSprite);
        engine.input().setMultiTouchEnabled(false);
        step();  // the scripts start
    }
    // The references are filled in before the next frame, which is the one that starts the script.
    GameObject& hand(const std::string& name, Vec3 at, const platform::Sprite* s) {
        GameObject& h = make(name, at);
        h.addSpriteRenderer().sprite = s;
        auto* t = h.addScript<TouchObj>();
        t->SelectionBtn = selection->ref();
        t->HAnd3 = hint->ref();
        t->SettingBtn = platform::PartRef<platform::Button>(settings->ref());
        return h;
    }
    /// Finger `id` down, moved or lifted at a world point, then one frame.
    void finger(int id, Vec2 world, bool down = true) {
        // Each call takes one frame, so calls in a row for one finger are read as its begin, its
        // moves and, with `down` false, its lift.
        engine.input().setRawTouch(id, engine.worldToScreen(world), down);
        step();
    }
    /// Moves finger `id` in small steps (so it stays over a hand that follows it).
    void glide(int id, Vec2 from, Vec2 to, int steps = 20) {
        // The starting point itself is not sent: the caller has to put the finger down first.
        for (int i = 1; i <= steps; ++i) {
            float k = static_cast<float>(i) / static_cast<float>(steps);
            finger(id, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        }
    }
    std::vector<std::string> logs() {
        std::vector<std::string> out;
        // Only the message is kept, without the time stamp and the word "log", so expected lists
        // need no times.
        for (auto& l : engine.trace().lines())
            if (l.find(" log ") != std::string::npos) out.push_back(l.substr(l.find(" log ") + 5));
        return out;
    }
    TouchObj* script(GameObject* h) { return h->getScript<TouchObj>(); }

    GameObject *selection = nullptr, *hint = nullptr, *settings = nullptr, *left = nullptr, *right = nullptr;
};

TEST_F(TouchHands, StartTurnsMultiTouchOnAndTheSettingsButtonUsable) {
    EXPECT_TRUE(engine.input().multiTouchEnabled());
    EXPECT_TRUE(settings->button()->interactable);
    // The fixture never fills in `objects`, so the script's side must have pointed it at its own
    // object.
    EXPECT_EQ(script(left)->objects.get(), left);
}

TEST_F(TouchHands, TheHintHandGoesThreeSecondsAfterTheStartTouchedOrNot) {
    // No finger goes down here, so time alone hides the hint; the two checks bracket the 3 s mark
    // at about 2.9 and 3.1 s.
    run(2.9);
    EXPECT_TRUE(hint->activeSelf());
    run(0.2);
    EXPECT_FALSE(hint->activeSelf());
}

TEST_F(TouchHands, EachHandStaysInsideItsRectangle) {
    struct Case {
        const char* hand;
        Vec2 to;
        Vec3 want;
    };
    // Read together, the cases give the limits: the left hand x -5 to -3.27 and y -3.59 to -2.62,
    // the right hand x 3.15 to 5 and y -4.08 to -2.62.
    const Case cases[] = {
        {"Hand Front", {2, -3}, {-3.27f, -3, 0}},   // far right
        {"Hand Front", {-9, -3}, {-5, -3, 0}},      // far left
        {"Hand Front", {-4, 1}, {-4, -2.62f, 0}},   // up
        {"Hand Front", {-4, -9}, {-4, -3.59f, 0}},  // down
        {"Hand Front-1", {-2, -3.3f}, {3.15f, -3.3f, 0}},
        {"Hand Front-1", {9, -3.3f}, {5, -3.3f, 0}},
        {"Hand Front-1", {4, 1}, {4, -2.62f, 0}},
        {"Hand Front-1", {4, -9}, {4, -4.08f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hand) + " to " + std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        GameObject* h = scene->findPath(c.hand);
        Vec3 start = std::string(c.hand) == "Hand Front" ? Vec3{-4, -3, 0} : Vec3{4, -3.3f, 0};
        // All cases share one scene, so each puts its hand back before touching it.
        h->setPosition(start);
        finger(0, {start.x, start.y});
        // Six units in 60 steps is 0.1 a frame, so the finger is still over the hand when it
        // crosses the limit. A single jump would leave the sprite, and the hand would not move at
        // all.
        glide(0, {start.x, start.y}, c.to, 60);
        finger(0, c.to, false);
        EXPECT_NEAR(h->position().x, c.want.x, 1e-5);
        EXPECT_NEAR(h->position().y, c.want.y, 1e-5);
        EXPECT_EQ(h->position().z, 0);
    }
}

TEST_F(TouchHands, TheHandJumpsSoItsPivotIsUnderTheFingerAndTheBackButtonShows) {
    finger(0, {-4.5f, -2.8f});
    EXPECT_EQ(logs(), (std::vector<std::string>{"(-4.50, -2.80)", "began", "(-4.50, -2.80)"}));
    EXPECT_FALSE(selection->activeSelf());
    // The finger began 0.5 left of the pivot. A drag that kept that offset would put the hand at x
    // -3.9; the test wants it at -4.4, exactly under the finger.
    finger(0, {-4.4f, -2.9f});
    EXPECT_NEAR(left->position().x, -4.4, 1e-5);
    EXPECT_NEAR(left->position().y, -2.9, 1e-5);
    EXPECT_TRUE(selection->activeSelf());
    EXPECT_EQ(logs().back(), "ok");
    finger(0, {-4.4f, -2.9f}, false);
    EXPECT_EQ(logs().back(), "nai");
    EXPECT_FALSE(script(left)->moveAllowed);
}

TEST_F(TouchHands, AFingerThatLeavesTheHandStopsMovingItUntilItIsBackOverIt) {
    finger(0, {-4, -3});
    finger(0, {-4.2f, -3});
    finger(0, {-7.5f, -3});  // far off the hand's sprite in one frame
    // Had the hand followed, the limit would have put it at -5; staying at -4.2 shows that the
    // move was ignored.
    EXPECT_NEAR(left->position().x, -4.2, 1e-5);
    finger(0, {-7.5f, -2.8f});
    EXPECT_NEAR(left->position().x, -4.2, 1e-5);
    // Leaving the sprite does not end the hold. Only a lift does, so the hand can be caught again
    // without a new touch.
    EXPECT_TRUE(script(left)->moveAllowed);
    finger(0, {-4.5f, -3.1f});  // back over it
    EXPECT_NEAR(left->position().x, -4.5, 1e-5);
    EXPECT_NEAR(left->position().y, -3.1, 1e-5);
}

TEST_F(TouchHands, ATouchThatBeginsOutsideAHandNeverMovesIt) {
    // The touch begins at x -6.5, left of the sprite's edge at -5, and then slides onto the hand.
    // Being over it later is not enough, because the hold is granted when the touch begins.
    finger(0, {-6.5f, -3});
    glide(0, {-6.5f, -3}, {-3.5f, -3});
    EXPECT_EQ(left->position(), (Vec3{-4, -3, 0}));
    EXPECT_FALSE(selection->activeSelf());
    EXPECT_FALSE(script(left)->moveAllowed);
}

TEST_F(TouchHands, LiftingAnyFingerLetsGoOfBothHands) {
    finger(0, {-4, -3});
    finger(1, {4, -3.3f});
    EXPECT_TRUE(script(left)->moveAllowed);
    EXPECT_TRUE(script(right)->moveAllowed);
    glide(0, {-4, -3}, {-4.5f, -3}, 5);
    EXPECT_NEAR(left->position().x, -4.5, 1e-5);
    // Finger 1 is over the right hand, yet its lift frees the left one too. Finger 0 is still down
    // and over its hand afterwards, but moves nothing.
    finger(1, {4, -3.3f}, false);
    EXPECT_FALSE(script(left)->moveAllowed);
    EXPECT_FALSE(script(right)->moveAllowed);
    glide(0, {-4.5f, -3}, {-4.8f, -3}, 5);
    EXPECT_NEAR(left->position().x, -4.5, 1e-5);
}

TEST_F(TouchHands, AScriptOnAnyOtherObjectNeverMovesItButShowsTheBackButton) {
    GameObject& other = hand("Sticker", {0, 2, 0}, engine.assets().defineSprite("sticker", 200, 200));
    // The sticker was added after the fixture's first frame, so its script needs a frame of its
    // own to start.
    step();
    finger(0, {0, 2});
    glide(0, {0, 2}, {0.5f, 2.5f}, 5);
    EXPECT_EQ(other.position(), (Vec3{0, 2, 0}));
    EXPECT_TRUE(selection->activeSelf());
}

// --- in the decoration scene ------------------------------------------------------------------

using decor_test::DecorScene;

TEST(TouchObjInScene, ATouchSoundsTheHandLoopAndLiftingItStopsIt) {
    DecorScene d;
    d.openStretch();
    d.play("touch 0 down \"Hand Front\"\ntouch 0 move -4.3,-3.2 in 0.2\n");
    // The drag lasts many frames, but the loop must be started just once.
    EXPECT_EQ(d.eventsOf("loop"), (std::vector<std::string>{"loop RainBowScene/SoundManager/loopSource handMovement"}));
    d.play("touch 0 up -4.3,-3.2\n");
    // Both hands' scripts read the lifted finger: the loop ends, and "nai" comes from each.
    EXPECT_FALSE(d.eventsOf("stop").empty());
    EXPECT_EQ(d.times("log nai").size(), 2u);
    EXPECT_FALSE(d.engine().activeScene()->findPath("SoundManager/loopSource")->audioSource()->isPlaying());
}

TEST(TouchObjInScene, TheBackButtonComesWithTheFinaleOfTheFirstWholeStretchNotWithTheFirstMove) {
    DecorScene d;
    d.openStretch();
    platform::GameObject& back = d.object(d.names.stretch + "/Canvas/SelectionBtn");
    // A hand moved a little: no way out yet.
    d.play("touch 0 down \"Hand Front\"\ntouch 0 move -4.3,-3.2 in 0.2\n");
    EXPECT_FALSE(back.activeSelf());
    // Pulled out to its stretch point: still none; pushed back in: the finale, and the button with it.
    d.play("touch 0 move -5.3,-3.2 in 0.3\n");
    EXPECT_FALSE(back.activeSelf());
    EXPECT_TRUE(d.times("finale 1").empty());
    // Both drag ends, -5.3 and -3.0, lie past the limits the fixture tests expect for this hand
    // (-5 and -3.27), so the stretch does not hang on the last bit of movement.
    d.play("touch 0 move -3.0,-3.2 in 0.3\n");
    ASSERT_EQ(d.times("finale 1").size(), 1u);
    EXPECT_TRUE(back.activeSelf());
    EXPECT_NEAR(d.lastTime("active " + back.path() + " 1"), d.lastTime("finale 1"), decor_test::kSameFrame);
}

TEST(TouchObjInScene, TheBackButtonGoesToBowlSelectionThroughTheLoadingScreen) {
    DecorScene d;
    d.openStretch();
    // The whole stretch comes first because the button appears only with the finale, and the
    // finger is lifted before the tap.
    d.play(
        "touch 0 down \"Hand Front\"\ntouch 0 move -5.3,-3.2 in 0.3\ntouch 0 move -3.0,-3.2 in 0.3\ntouch 0 up -3.0,-3.2\n"
        "wait 0.2\ntap SelectionBtn\n");
    // The loading screen's load stands for the moment of the press: the settings button must lock
    // and the click must sound in that same frame.
    double pressed = d.lastTime("scene LoadingMenu");
    ASSERT_GT(pressed, 0);
    EXPECT_NEAR(d.lastTime("interactable RainBowScene/SettingPopup/SettingButton 0"), pressed, decor_test::kSameFrame);
    EXPECT_NEAR(d.lastTime(DecorScene::effect("click")), pressed, decor_test::kSameFrame);
    // The loading bar takes about five seconds, so 7 leaves some room.
    d.play("until \"scene SelectionScene\" within 7\n");
    EXPECT_EQ(d.engine().activeScene()->name(), "SelectionScene");
}

}  // namespace

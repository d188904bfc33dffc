// Stretching: every contact of a hand with a stretch point shows that hand's next picture;
// "Hand Front-1" stops after eight; the stage's own data lets the fingers reach the points.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "game/palette_decoration/pink_slime_stretch.h"
#include "game/palette_decoration/pink_slime_stretch_collision.h"
#include "support/fixture.h"

namespace {

using platform::GameObject;

// Contacts are delivered by calling the hand's handler directly, so these tests need no colliders
// or finger movement and decide the exact order of touches. The pointers stay null until build()
// runs, so each test calls it before touch().
class StretchContacts : public testing_support::EngineFixture {
protected:
    /// A slime with `pictures` stretch pictures p0, p1, ... and the two hands.
    void build(int pictures) {
        slime = &make("madePickSlime");
        slime->addSpriteRenderer().sprite = engine.assets().defineSprite("unstretched", 100, 100);
        auto* stretch = make("Stretch").addScript<PinkSlimeStrecth>();
        stretch->madePickSlime = slime->ref();
        // The number in each name is the picture's index in the list, so the sprite name alone
        // tells which entry a contact picked.
        for (int i = 0; i < pictures; ++i)
            stretch->changeSlimePink.push_back(engine.assets().defineSprite("p" + std::to_string(i), 100, 100));
        // All three objects get the same script and the same setup, so the differences the tests
        // expect between them go by the object's name.
        for (const char* name : {"Hand Front", "Hand Front-1", "Hand Back"})
            make(name).addScript<PinkSlimeStrecthCollision>();
        point = &make("StretchPoint");
        point->setTag("BoxTag");
        other = &make("Table");
        step();  // the hands find the slime when they start
    }
    /// Lets `hand` touch `what` and returns the slime's picture after it.
    std::string touch(const std::string& hand, GameObject* what = nullptr) {
        // Without `what` the hand touches the tagged stretch point. The lookup is dereferenced
        // unchecked, so `hand` must be a name that build() created.
        scene->findPath(hand)->getScript<PinkSlimeStrecthCollision>()->onContactBegin(what ? *what : *point);
        return slime->spriteRenderer()->sprite->name;
    }
    GameObject* slime = nullptr;
    GameObject* point = nullptr;
    GameObject* other = nullptr;
};

// The third contact tells separate counters from a shared one: after p0 and p1 from the first
// hand, a shared counter would give p2, but the second hand goes back to p0.
TEST_F(StretchContacts, EachHandShowsItsOwnNextPicture) {
    build(10);
    EXPECT_EQ(touch("Hand Front"), "p0");
    EXPECT_EQ(touch("Hand Front"), "p1");
    EXPECT_EQ(touch("Hand Front-1"), "p0");
    EXPECT_EQ(touch("Hand Front"), "p2");
    EXPECT_EQ(touch("Hand Front"), "p3");
    // Each hand counts for itself: the last hand to touch decides the picture.
    EXPECT_EQ(touch("Hand Front-1"), "p1");
}

// Ten pictures are more than the limit, so the ninth contact is stopped by the count of 8 and not
// by the end of the list; p7, index 7, stays.
TEST_F(StretchContacts, TheRightHandStopsAfterEightPictures) {
    build(10);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(touch("Hand Front-1"), "p" + std::to_string(i));
    EXPECT_EQ(touch("Hand Front-1"), "p7");
    EXPECT_EQ(scene->findPath("Hand Front-1")->getScript<PinkSlimeStrecthCollision>()->count, 8);
}

// Contacts eleven and twelve fall past the last index, 9. Starting over would show p0 again.
TEST_F(StretchContacts, TheLeftHandGoesOnUntilThePicturesRunOutAndTheSlimeKeepsTheLast) {
    build(10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(touch("Hand Front"), "p" + std::to_string(i));
    EXPECT_EQ(touch("Hand Front"), "p9");
    EXPECT_EQ(touch("Hand Front"), "p9");
}

// Three pictures run out well before eight contacts. The second hand still begins at p0, although
// the first left p2 on the slime.
TEST_F(StretchContacts, AShortListStopsEitherHand) {
    build(3);
    for (const char* hand : {"Hand Front", "Hand Front-1"}) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(touch(hand), "p" + std::to_string(i));
        EXPECT_EQ(touch(hand), "p2");
    }
}

// A rejected contact must not use up a picture: the count is still 0 afterwards, and the first
// valid touch shows p0.
TEST_F(StretchContacts, OtherTagsAndOtherObjectsChangeNothing) {
    build(10);
    EXPECT_EQ(touch("Hand Front", other), "unstretched");
    EXPECT_EQ(touch("Hand Back"), "unstretched");
    EXPECT_EQ(scene->findPath("Hand Front")->getScript<PinkSlimeStrecthCollision>()->count, 0);
    EXPECT_EQ(touch("Hand Front"), "p0");
}

// --- the stage's own data ---------------------------------------------------------------------

using decor_test::Colour;
using decor_test::DecorScene;

/// Pictures the slime has shown, in order.
std::vector<std::string> pictures(DecorScene& d) {
    std::vector<std::string> out;
    // The space after the object's name keeps longer names out of the match. The picture is the
    // text after the last space, so this works only for sprite names without spaces.
    for (const std::string& l : d.eventsOf("sprite"))
        if (l.find(d.names.stretch + "/madePickSlime ") != std::string::npos) out.push_back(l.substr(l.rfind(' ') + 1));
    return out;
}

// The trace accumulates, so each expected list repeats the earlier pictures. One trip out and back
// gives two contacts, and the other hand then starts from picture 0 again.
TEST(StretchStage, PullingAHandOutAndPushingItBackTouchesAStretchPointEachWay) {
    for (Colour c : {Colour::Pink, Colour::Blue}) {
        SCOPED_TRACE(c == Colour::Pink ? "pink" : "blue");
        DecorScene d(c);
        d.openStretch();
        const std::string p = c == Colour::Pink ? "pink_stretch" : "blue_stretch";
        EXPECT_TRUE(pictures(d).empty());
        d.play("touch 0 down \"Hand Front\"\ntouch 0 move -5.4,-3.1 in 0.5\n");
        EXPECT_EQ(pictures(d), (std::vector<std::string>{p + "0"}));
        d.play("touch 0 move -2.9,-3.1 in 0.5\ntouch 0 up -2.9,-3.1\n");
        EXPECT_EQ(pictures(d), (std::vector<std::string>{p + "0", p + "1"}));
        d.play(
            "touch 1 down \"Hand Front-1\"\ntouch 1 move 5.4,-3.3 in 0.5\ntouch 1 move 2.9,-3.3 in 0.5\ntouch 1 up 2.9,-3.3\n");
        EXPECT_EQ(pictures(d), (std::vector<std::string>{p + "0", p + "1", p + "0", p + "1"}));
    }
}

TEST(StretchStage, TheRightHandChangesThePictureEightTimesAtMost) {
    DecorScene d;
    d.openStretch();
    d.play("touch 1 down \"Hand Front-1\"\n");
    // Five trips out and back, at one contact each way, would make ten changes, two more than the
    // limit.
    for (int i = 0; i < 5; ++i) d.play("touch 1 move 5.4,-3.3 in 0.3\ntouch 1 move 2.9,-3.3 in 0.3\n");
    d.play("touch 1 up 2.9,-3.3\n");
    auto shown = pictures(d);
    // This has to be an ASSERT: the loop below indexes eight entries and would read past the end
    // of a shorter list.
    ASSERT_EQ(shown.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], "pink_stretch" + std::to_string(i));
    EXPECT_GE(d.script<PinkSlimeStrecth>(d.names.stretch).changeSlimePink.size(), 8u);
}

}  // namespace

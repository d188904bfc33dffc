// The making scene's hint shows the gesture: drawn, its picture goes from the waiting tool to the
// bowl and back, round after round; the waiting tool breathes until it is picked up; once the
// tool has done its work nothing of the hint is drawn. A tap on something not ready wobbles it, a
// tap on nothing sparkles; both sound softly; none of it is a script event.
#include <cmath>

#include "making/making_fixture.h"
#include "platform/core/draw_list.h"
#include "platform/core/game_object.h"

namespace making_test {
namespace {

class MakingHints : public MakingScene {
protected:
    MakingHints() { engine().touchAnswers().setTraced(true); }
    /// The drawn picture of `o` this frame, or nullptr.
    const platform::DrawItem* drawn(platform::GameObject& o) {
        list.build(engine());
        for (const platform::DrawItem& it : list.items())
            if (it.object == &o) {
                item = it;
                return &item;
            }
        return nullptr;
    }
    static platform::Vec2 centre(const platform::DrawItem& it) {
        return {(it.corners[0].x + it.corners[2].x) / 2, (it.corners[0].y + it.corners[2].y) / 2};
    }
    static float width(const platform::DrawItem& it) { return it.corners[1].x - it.corners[0].x; }
    std::size_t touchfx(const std::string& words) {
        std::size_t n = 0;
        for (const std::string& e : eventsOf("touchfx"))
            if (e == "touchfx " + words) ++n;
        return n;
    }
    platform::DrawList list;
    platform::DrawItem item;
};

TEST_F(MakingHints, TheHintTravelsFromTheToolToTheBowlAndBackInALoopWhileTheToolWaits) {
    play("until \"" + hintShown() + "\" within 2\n");
    platform::GameObject& hint = object("HandIndication");
    platform::Gesture* g = hint.gesture();
    ASSERT_NE(g, nullptr);
    const double round = g->seconds;

    const platform::DrawItem* at = drawn(hint);
    ASSERT_NE(at, nullptr);
    platform::Vec2 start = centre(*at);
    platform::Vec2 bowl = platform::Vec2{engine().worldToScreen({0.3f, -1.5f}).x, 0};
    // Halfway through a round the picture is over the bowl's side of the table, far from the start.
    run(round * 0.5);
    at = drawn(hint);
    ASSERT_NE(at, nullptr);
    platform::Vec2 middle = centre(*at);
    EXPECT_GT(std::fabs(middle.x - start.x), 150.0f) << "the hint does not move";
    EXPECT_LT(std::fabs(middle.x - bowl.x), std::fabs(start.x - bowl.x)) << "it does not go towards the bowl";
    // A whole round later it is back where it began, and goes round again.
    run(round * 0.5);
    at = drawn(hint);
    ASSERT_NE(at, nullptr);
    EXPECT_NEAR(centre(*at).x, start.x, 3.0f);
    EXPECT_NEAR(centre(*at).y, start.y, 3.0f);
    run(round * 0.5);
    EXPECT_NEAR(centre(*drawn(hint)).x, middle.x, 3.0f);
    // The hint object itself stays put: only its picture moves.
    EXPECT_NEAR(hint.position().x, 5.0f, 1e-4);

    // Used: the glass pours, and from the contact on no hint is drawn.
    play("drag WaterGlassOBj to Bowl in 0.5\n");
    EXPECT_EQ(drawn(hint), nullptr);
    run(1.0);
    EXPECT_EQ(drawn(hint), nullptr);
    // The next tool's turn shows it again, from the start of its round.
    play("until \"" + hintShown() + "\" within 9\n");
    at = drawn(hint);
    ASSERT_NE(at, nullptr);
    EXPECT_NEAR(centre(*at).x, start.x, 3.0f);
}

TEST_F(MakingHints, TheWaitingToolBreathesUntilItIsPickedUp) {
    play("until \"" + hintShown() + "\" within 2\n");
    platform::GameObject& glass = object("WaterGlassOBj");
    float smallest = 1e9f, largest = 0;
    for (int i = 0; i < 90; ++i) {
        run(1.0 / 60);
        float w = width(*drawn(glass));
        smallest = std::min(smallest, w);
        largest = std::max(largest, w);
    }
    EXPECT_GT(largest / smallest, 1.04f) << "the glass does not breathe";
    EXPECT_LT(largest / smallest, 1.08f) << "too much for a gentle breath";

    // Picked up and let go away from the bowl: it glides back and breathes no more.
    play("drag WaterGlassOBj to 6,2 in 0.3\nwait 0.6\n");
    float rest = width(*drawn(glass));
    for (int i = 0; i < 60; ++i) {
        run(1.0 / 60);
        EXPECT_NEAR(width(*drawn(glass)), rest, 0.01f);
    }
}

TEST_F(MakingHints, ATapOnSomethingNotReadyWobblesItAndATapOnNothingSoundsSoftly) {
    play("until \"" + hintShown() + "\" within 2\n");
    // The bowl cannot be moved: it wobbles, "not me".
    play("tap Bowl\n");
    EXPECT_EQ(touchfx("wobble FirstMakingScene/Bowl"), 1u);
    platform::GameObject& bowl = object("Bowl");
    run(0.05);
    const platform::DrawItem* it = drawn(bowl);
    ASSERT_NE(it, nullptr);
    EXPECT_GT(std::fabs(it->corners[0].y - it->corners[1].y), 1.0f) << "no wobble drawn";
    run(0.5);
    it = drawn(bowl);
    EXPECT_NEAR(it->corners[0].y, it->corners[1].y, 0.01f) << "the wobble settles";

    // The kitchen wall is nothing to touch.
    play("tap -6,3\n");
    EXPECT_EQ(eventsOf("touchfx").back().rfind("touchfx nothing ", 0), 0u);
    // Each touch sparkled where it landed and sounded softly; none of it is a sound event or a log
    // line of the scripts.
    EXPECT_EQ(eventsOf("touchfx").size(), 2u);  // the wobble, the nothing
    EXPECT_EQ(eventsOf("touchsound"), (std::vector<std::string>{"touchsound softTap", "touchsound softTap"}));
    ASSERT_EQ(engine().touchAnswers().sparks().size(), 1u);  // the bowl's has faded by now
    EXPECT_NEAR(engine().touchAnswers().sparks()[0].screen.x, engine().worldToScreen({-6, 3}).x, 1.0f);
    EXPECT_TRUE(eventsOf("sound").empty());

    // The tool that may move answers by moving, not by wobbling.
    play("press WaterGlassOBj\nrelease\n");
    EXPECT_EQ(eventsOf("touchfx").back().rfind("touchfx touch ", 0), 0u);
    EXPECT_TRUE(eventsOf("touchfx").back().ends_with(" FirstMakingScene/WaterGlassOBj"));
    EXPECT_EQ(touchfx("wobble FirstMakingScene/WaterGlassOBj"), 0u);
}

}  // namespace
}  // namespace making_test

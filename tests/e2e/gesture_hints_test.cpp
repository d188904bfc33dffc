// Hints that show the gesture, as drawn: the spoon's hint goes round in the bowl, the kneading
// hints go round on the hand, the rainbow hints tap; a kneading hint hidden by the first drag is
// drawn again once the hand has waited a few seconds untouched; a circle started a fingertip
// beside the hand kneads. Drawn only: no transform, collider or trace line of the hints changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/play_script.h"
#include "app/session.h"
#include "game/palette_decoration/pink_slime_hand_work.h"
#include "game/palette_decoration/pink_slime_tool_drag.h"
#include "palette_decoration/decor_fixture.h"
#include "platform/core/draw_list.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_loader.h"
#include "support/trace_reader.h"

namespace {

using platform::Vec2;

/// The drawn picture of `o` this frame: its centre and width in screen pixels, or nothing.
struct Drawn {
    bool shown = false;
    Vec2 centre{0, 0};
    float width = 0;
};
Drawn drawnAt(platform::Engine& e, const platform::GameObject& o) {
    platform::DrawList list;
    list.build(e);
    for (const platform::DrawItem& it : list.items())
        if (it.object == &o) {
            Vec2 c{(it.corners[0].x + it.corners[2].x) / 2, (it.corners[0].y + it.corners[2].y) / 2};
            float w = std::hypot(it.corners[1].x - it.corners[0].x, it.corners[1].y - it.corners[0].y);
            return {true, c, w};
        }
    return {};
}

/// Watches the drawn picture of `o` over `seconds`, a frame at a time.
std::vector<Drawn> watch(app::Session& s, const platform::GameObject& o, double seconds) {
    std::vector<Drawn> out;
    for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) {
        s.run(1.0 / 60);
        out.push_back(drawnAt(s.engine(), o));
    }
    return out;
}

/// A picture that goes round: every frame drawn, at a steady distance from one middle, and round
/// the whole way (the four sides of that middle each visited).
void expectCircles(const std::vector<Drawn>& seen, Vec2 around, float radius, float slack, const char* what) {
    int quadrants[4] = {};
    for (const Drawn& d : seen) {
        ASSERT_TRUE(d.shown) << what << " not drawn";
        Vec2 r{d.centre.x - around.x, d.centre.y - around.y};
        EXPECT_NEAR(std::hypot(r.x, r.y), radius, slack) << what;
        ++quadrants[(r.x >= 0 ? 0 : 1) + (r.y >= 0 ? 0 : 2)];
    }
    for (int q : quadrants) EXPECT_GT(q, 3) << what << " does not go all the way round";
}

Vec2 screenOf(platform::Engine& e, Vec2 world) {
    Vec2 p = e.worldToScreen(world);
    return {p.x, e.device().screenSize().y - p.y};
}

TEST(GestureHints, TheSpoonHintStirsRoundTheBowlWhereTheSpoonCircles) {
    app::Session s(testing_support::quietOptions());
    s.start("FirstMakingScene");
    app::PlayScriptPlayer player(s);
    // The making play up to where the spoon waits to be held.
    auto making = app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/stages/making.play");
    making.erase(
        std::find_if(making.begin(), making.end(), [](const app::PlayCommand& c) { return c.verb == app::Verb::Hold; }),
        making.end());
    player.run(making);
    platform::Engine& e = s.engine();
    platform::GameObject& hint = *e.activeScene()->findPath("SpoonIndicationHand");
    ASSERT_TRUE(hint.activeSelf());
    // Round the middle of the hint's circle: its place plus the centre offset, 0.8 units out.
    const platform::Gesture& g = *hint.gesture();
    Vec2 middle = screenOf(e, {hint.position().x + g.centre.x, hint.position().y + g.centre.y});
    float unit = e.worldToScreen({1, 0}).x - e.worldToScreen({0, 0}).x;
    expectCircles(watch(s, hint, g.seconds), middle, 0.8f * unit, 0.02f * unit, "the spoon hint");
    // The middle is in the bowl's opening, by the spoon's rest place.
    platform::GameObject& spoon = *e.activeScene()->findPath("Spoon");
    Vec2 rest = screenOf(e, {spoon.position().x, spoon.position().y});
    EXPECT_LT(std::hypot(middle.x - rest.x, middle.y - rest.y), 0.5f * unit);
    EXPECT_NEAR(hint.position().x, 1.5f, 1e-5) << "only the picture moves";
}

class PinkKneadHint : public ::testing::Test {
protected:
    PinkKneadHint() {
        d.openKneading();
        hand = &d.object("PinkSlimeHand/HandWork");
        hint = &d.object("PinkSlimeHand/Hand4");
        while (!(hand->getScript<PinkSlimeToolDrag>() && hand->getScript<PinkSlimeToolDrag>()->started)) d.step();
    }
    app::Session& session() { return d.session; }
    decor_test::DecorScene d{decor_test::Colour::Pink};
    platform::GameObject *hand = nullptr, *hint = nullptr;
};

TEST_F(PinkKneadHint, ItGoesRoundOnTheHandAndShowsAgainWhenTheHandWaitsUntouched) {
    platform::Engine& e = d.engine();
    float unit = e.worldToScreen({1, 0}).x - e.worldToScreen({0, 0}).x;
    Vec2 onHand = screenOf(e, {hand->position().x, hand->position().y});
    const platform::Gesture& g = *hint->gesture();
    Vec2 middle = screenOf(e, {hint->position().x + g.centre.x, hint->position().y + g.centre.y});
    EXPECT_LT(std::hypot(middle.x - onHand.x, middle.y - onHand.y), 0.5f * unit) << "it circles the hand";
    expectCircles(watch(session(), *hint, g.seconds), middle, 0.9f * unit, 0.02f * unit, "the knead hint");

    // The first drag frame hides it; while the finger kneads it stays hidden.
    d.play("press HandWork\nwait 1\n");
    EXPECT_FALSE(hint->activeSelf());
    for (const Drawn& seen : watch(session(), *hint, 0.5)) EXPECT_FALSE(seen.shown) << "drawn while the hand is held";
    ASSERT_LT(d.script<PinkSlimeHandWork>("PinkSlimeHand").count, 7) << "kneading is not over";
    // Let go and left alone: drawn again after four seconds, going round as before.
    d.play("release\n");
    auto waiting = watch(session(), *hint, 5.5);
    auto firstShown = std::find_if(waiting.begin(), waiting.end(), [](const Drawn& x) { return x.shown; });
    ASSERT_NE(firstShown, waiting.end()) << "the hint never came back";
    EXPECT_NEAR(static_cast<double>(firstShown - waiting.begin()) / 60, 4.0, 0.05);
    EXPECT_TRUE(std::all_of(firstShown, waiting.end(), [](const Drawn& x) { return x.shown; }));
    EXPECT_FALSE(hint->activeSelf()) << "drawn only: the object stays hidden";
    // Held again: not drawn.
    d.play("press HandWork\nwait 0.1\n");
    EXPECT_FALSE(drawnAt(e, *hint).shown);
}

TEST_F(PinkKneadHint, ACircleStartedAFingertipBesideTheHandKneads) {
    auto* work = &d.script<PinkSlimeHandWork>("PinkSlimeHand");
    // Beside the hand's picture, left of it by a fingertip's width less a little (on a phone held
    // sideways a fingertip is about 1.2 world units), and circling from there.
    platform::Rect bounds = hand->spriteRenderer()->worldBounds();
    float halfWidth = (bounds.max.x - bounds.min.x) / 2;
    Vec2 beside{hand->position().x - halfWidth - 1.1f, hand->position().y};
    ASSERT_FALSE(hand->spriteRenderer()->worldBounds().contains(beside));
    char line[160];
    std::snprintf(line, sizeof line, "press %.2f,%.2f\nmove %.2f,%.2f in 0.3\nmove %.2f,%.2f in 0.3\nwait 1\nrelease\n",
                  beside.x, beside.y, beside.x + 0.8f, beside.y + 0.8f, beside.x + 1.6f, beside.y);
    d.play(line);
    EXPECT_GE(work->count, 1) << "the circle beside the hand did not knead";
    // Further off, two fingertips away, a circle does nothing.
    decor_test::DecorScene far{decor_test::Colour::Pink};
    far.openKneading();
    platform::GameObject& farHand = far.object("PinkSlimeHand/HandWork");
    while (!(farHand.getScript<PinkSlimeToolDrag>() && farHand.getScript<PinkSlimeToolDrag>()->started)) far.step();
    Vec2 away{farHand.position().x - halfWidth - 2.6f, farHand.position().y};
    std::snprintf(line, sizeof line, "press %.2f,%.2f\nmove %.2f,%.2f in 0.3\nwait 1\nrelease\n", away.x, away.y,
                  away.x + 0.8f, away.y + 0.8f);
    far.play(line);
    EXPECT_EQ(far.script<PinkSlimeHandWork>("PinkSlimeHand").count, 0) << "two fingertips away it kneads";
}

TEST(GestureHints, TheRainbowToolHintTapsWhereItPoints) {
    app::Session s(testing_support::quietOptions());
    s.start("RainBowScene");
    app::PlayScriptPlayer player(s);
    player.run(app::parsePlayScript("wait 0.5\ntap op:RainBowButtonMethod(0)\nwait 0.1\n"));
    platform::GameObject& hint = *s.engine().activeScene()->findPath("RainBowToolScene/ToolStage/HandForAim");
    ASSERT_TRUE(hint.activeSelf());
    auto seen = watch(s, hint, hint.gesture()->seconds);
    float widest = 0, narrowest = 1e9f, xFrom = 1e9f, xTo = -1e9f;
    int presses = 0;
    for (const Drawn& d : seen) {
        ASSERT_TRUE(d.shown);
        widest = std::max(widest, d.width);
        narrowest = std::min(narrowest, d.width);
        xFrom = std::min(xFrom, d.centre.x);
        xTo = std::max(xTo, d.centre.x);
    }
    bool pressed = seen.front().width < (widest + narrowest) / 2;
    for (const Drawn& d : seen) {
        bool now = d.width < (widest + narrowest) / 2;
        if (now && !pressed) ++presses;
        pressed = now;
    }
    EXPECT_LT(narrowest / widest, 0.85f) << "no press to see";
    EXPECT_EQ(presses, 2) << "two taps a round";
    float unit = s.engine().worldToScreen({1, 0}).x - s.engine().worldToScreen({0, 0}).x;
    EXPECT_LT(xTo - xFrom, 0.3f * unit) << "a tap stays where it points";
}

TEST(GestureHints, AHintShownAgainNamesWhatItIsAboutAndACircleHasARadius) {
    app::Session s(testing_support::quietOptions());
    for (const char* gesture :
         {R"({"circle": 1, "again": 3})", R"({"circle": 1, "about": "Spoon"})", R"({"circle": -1})"}) {
        std::string scene = std::string(R"({"name": "S", "objects": [{"name": "Hint", "gesture": )") + gesture + "}]}";
        EXPECT_THROW(platform::loadSceneText(s.engine(), "S", scene, "S.json"), std::exception) << gesture;
    }
    EXPECT_NO_THROW(platform::loadSceneText(
        s.engine(), "S",
        R"({"name": "S", "objects": [{"name": "Hint", "gesture": {"circle": 1, "again": 3, "about": "Spoon"}}]})",
        "S.json"));
}

}  // namespace

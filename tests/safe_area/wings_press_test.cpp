// What waits unseen in the wings takes no press: on a 4:3 tablet the rainbow tools wait above
// the 16:9 picture, on a 3.2:1 window the used tools are parked beside it. Before, a tap in the
// empty strip there started a tool before its turn (or again after it), and the stage could end
// with every button disabled. Both styles are played through at both shapes; after every command
// each collider in the wings is pressed where the screen shows it, and must not be reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "app/play_script.h"
#include "app/session.h"
#include "game/state/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/wings.h"
#include "support/trace_reader.h"

namespace {

using platform::Engine;
using platform::GameObject;
using platform::Rect;
using platform::Vec2;

/// The screen point at the middle of the part of `o`'s collider that the screen shows; false when
/// none of it is on screen.
bool onScreenPoint(Engine& e, GameObject& o, Vec2& point) {
    const platform::BoxCollider& c = *o.boxCollider();
    platform::Affine m = o.localToWorld();
    Rect box{};
    for (int i = 0; i < 4; ++i) {
        float sx = (i & 1) ? 0.5f : -0.5f, sy = (i & 2) ? 0.5f : -0.5f;
        platform::Vec3 w = m.apply({c.offset.x + c.size.x * sx, c.offset.y + c.size.y * sy, 0});
        Vec2 s = e.worldToScreen({w.x, w.y});
        if (i == 0) box = {s, s};
        box.min = {std::min(box.min.x, s.x), std::min(box.min.y, s.y)};
        box.max = {std::max(box.max.x, s.x), std::max(box.max.y, s.y)};
    }
    Vec2 screen = e.device().screenSize();
    box.min = {std::max(box.min.x, 1.f), std::max(box.min.y, 1.f)};
    box.max = {std::min(box.max.x, screen.x - 1), std::min(box.max.y, screen.y - 1)};
    if (box.min.x >= box.max.x || box.min.y >= box.max.y) return false;
    point = box.center();
    return true;
}

struct Case {
    const char* name;
    Vec2 screen;
    int style;
    const char* play;
    const char* waitsInTheWings;  // one of the props that wait there along the play
};

class WingsTakeNoPress : public ::testing::TestWithParam<Case> {};

TEST_P(WingsTakeNoPress, NoColliderInTheWingsIsReachedWhereTheScreenShowsIt) {
    const Case& c = GetParam();
    app::SessionOptions o = testing_support::quietOptions();
    o.profile.screen = c.screen;
    o.profile.safeArea = {{0, 0}, c.screen};
    app::Session s(o);
    GameManager::Instance()->SelectedLevel = c.style;
    s.start("RainBowScene");
    Engine& e = s.engine();
    std::set<std::string> seen;
    int pressed = 0;
    app::PlayScriptPlayer player(s);
    player.afterCommand = [&](const app::PlayCommand&) {
        std::function<void(GameObject&)> walk = [&](GameObject& g) {
            if (!g.activeInHierarchy()) return;
            Vec2 at;
            if (g.boxCollider() && platform::inWings(e, g) && onScreenPoint(e, g, at)) {
                seen.insert(g.name());
                ++pressed;
                EXPECT_NE(e.colliderAt(e.screenToWorld(at)), &g) << g.path() << " takes a press in the wings";
            }
            for (auto& child : g.children()) walk(*child);
        };
        for (auto& root : e.activeScene()->roots()) walk(*root);
    };
    player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/" + c.play));
    std::string names;
    for (const auto& n : seen) names += " " + n;
    EXPECT_TRUE(seen.count(c.waitsInTheWings))
        << c.waitsInTheWings << " never waited in the wings; these did:" << names << " at " << e.time().realTime();
    EXPECT_GT(pressed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WingsTakeNoPress,
    ::testing::Values(Case{"tablet_4_3_rainbow", {1024, 768}, 0, "stages/rainbow.play", "Glitter"},
                      Case{"tablet_4_3_pink", {1024, 768}, 1, "stages/pink.play", "HandWork"},
                      Case{"window_3_2_to_1_rainbow", {1280, 400}, 0, "stages/rainbow.play", "RedLipstickLower"},
                      Case{"window_3_2_to_1_pink", {1280, 400}, 1, "stages/pink.play", "LipStickLower"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

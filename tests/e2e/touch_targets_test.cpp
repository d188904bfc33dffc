// Every tool and button a child can press is big enough for a small finger on a phone held
// sideways (844x390 CSS pixels), and no two of them share a press. Each play-through is run at
// that screen; at every frame with no finger down, the press boxes of what a press can reach now
// are measured with the engine's own hit testing, in every scene the play visits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/play_script.h"
#include "app/session.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/touch_area.h"
#include "support/trace_reader.h"

namespace {

using platform::Engine;
using platform::GameObject;
using platform::ScreenBox;
using platform::Vec2;

constexpr float kMinSide = 48;  // CSS pixels: a child's fingertip
const Vec2 kPhone{844, 390};

struct Target {
    std::string path;
    ScreenBox box;  // where presses reach it
    ScreenBox own;  // its picture's own box
    bool askedFor;  // an interactable button, or a tool a touch-driven script moves now
    bool world;
};

ScreenBox boxOf(platform::Rect r) { return {{r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}}}; }

bool onScreen(Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= kPhone.x && p.y <= kPhone.y; }

bool drawn(GameObject& o) { return o.spriteRenderer() && o.spriteRenderer()->sprite && o.spriteRenderer()->color.a > 0; }

bool movedByTouch(GameObject& o) {
    for (auto& s : o.scripts())
        if (s->enabledState && s->handlesPointer()) return true;
    return false;
}

/// What a press can reach now: buttons and pointer-down areas, and the colliders of tools (those
/// a touch-driven script moves, and pictures that a stage picks by pressing them) while they stand
/// still (not flying in or away). An element counts when a press at its own centre reaches it, so
/// what a panel covers is left out.
std::vector<Target> reachable(Engine& e, std::map<std::string, Vec2>& lastPlace) {
    std::vector<Target> out;
    e.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        if (o.uiRect() && ((o.button() && o.button()->enabled) || o.pointerDownTrigger())) {
            platform::Rect own = e.uiScreenRect(o);
            bool asked = o.pointerDownTrigger() || o.button()->interactable;
            if (onScreen(own.center()) && e.uiHit(own.center()) == &o && (own.max.x - own.min.x) < kPhone.x)
                out.push_back({o.path(), boxOf(e.uiPressRect(o)), boxOf(own), asked, false});
        } else if (o.boxCollider() && (movedByTouch(o) || (drawn(o) && o.tag() == "Untagged"))) {
            ScreenBox b = platform::colliderPressBox(e, o);
            platform::TouchArea area = std::exchange(o.boxCollider()->touch, {});
            ScreenBox ownBox = platform::colliderPressBox(e, o);
            o.boxCollider()->touch = area;
            platform::Vec3 w = o.localToWorld().apply({o.boxCollider()->offset.x, o.boxCollider()->offset.y, 0});
            Vec2 c = e.worldToScreen({w.x, w.y});
            Vec2& last = lastPlace[o.path()];
            bool still = last == c;
            last = c;
            if (still && onScreen(c) && e.colliderAt({w.x, w.y}) == &o) out.push_back({o.path(), b, ownBox, movedByTouch(o), true});
        }
        return true;
    });
    return out;
}

struct Findings {
    std::map<std::string, float> smallest;  // path -> its smallest shorter side seen
    std::set<std::string> overlaps;
    std::set<std::string> scenes;
    std::map<std::string, Vec2> lastPlace;
};

void look(Engine& e, Findings& f) {
    if (e.input().pointerHeld() || !e.activeScene()) return;
    std::vector<Target> now = reachable(e, f.lastPlace);
    if (!now.empty()) f.scenes.insert(e.activeScene()->name());
    for (std::size_t i = 0; i < now.size(); ++i) {
        float side = now[i].box.shorterSide();
        auto [it, fresh] = f.smallest.try_emplace(now[i].path, side);
        if (!fresh && side < it->second) it->second = side;
        // Two pictures neither of which is asked for now (decorations already placed on the
        // slime, greyed buttons) may lie close: no press is meant for them. Pictures that already
        // overlap are a matter of the layout, not of press areas (tests/screen checks layouts).
        for (std::size_t j = i + 1; j < now.size(); ++j)
            if ((now[i].askedFor || now[j].askedFor) && now[i].box.overlaps(now[j].box) && !now[i].own.overlaps(now[j].own)) f.overlaps.insert(now[i].path + " and " + now[j].path);
    }
}

struct Play {
    const char* script;
    std::vector<std::string> scenes;  // with something to press, all of them visited
};

TEST(TouchTargets, EveryPressableThingIsAFingerWideAndApartFromItsNeighboursOnAPhone) {
    const std::vector<Play> plays = {
        {"shell.play", {"MainMenu", "SelectionScene"}},
        {"rainbow.play", {"MainMenu", "SelectionScene", "FirstMakingScene", "RainBowScene"}},
        {"pink.play", {"FirstMakingScene", "RainBowScene"}},
        {"blue.play", {"FirstMakingScene", "RainBowScene"}},
    };
    for (const Play& play : plays) {
        SCOPED_TRACE(play.script);
        app::SessionOptions o = testing_support::quietOptions();
        o.profile.screen = kPhone;
        o.profile.safeArea = {{0, 0}, kPhone};
        app::Session s(o);
        s.start();
        app::PlayScriptPlayer player(s);
        Findings f;
        player.afterFrame = [&] { look(s.engine(), f); };
        player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/" + play.script));
        for (const std::string& scene : play.scenes) EXPECT_TRUE(f.scenes.count(scene)) << scene << " never measured";
        for (const auto& [path, side] : f.smallest) {
            if (std::getenv("TOUCH_TARGETS_REPORT")) std::printf("%6.1f %s\n", side, path.c_str());
            EXPECT_GE(side, kMinSide) << path;
        }
        for (const std::string& pair : f.overlaps) ADD_FAILURE() << "press boxes overlap: " << pair;
    }
}

}  // namespace

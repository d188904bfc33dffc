#include "platform/kit/press_survey.h"

#include <utility>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"

namespace platform {

namespace {

ScreenBox boxOf(Rect r) { return {{r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}}}; }

bool onScreen(Vec2 p, Vec2 screen) { return p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y; }

bool drawn(GameObject& o) {
    return o.spriteRenderer() && o.spriteRenderer()->sprite && o.spriteRenderer()->color.a > 0;
}

bool movedByTouch(GameObject& o) {
    for (auto& s : o.scripts())
        if (s->enabledState && s->handlesPointer()) return true;
    return false;
}

}  // namespace

/// What a press can reach now: buttons and pointer-down areas, and the colliders of tools (those
/// a touch-driven script moves, and pictures that a stage picks by pressing them) while they stand
/// still (not flying in or away), and a tool in the frame its turn begins. An element counts when
/// a press at its own centre reaches it, so what a panel covers is left out, and so is what spans
/// the whole screen's width (a backdrop that takes any press).
std::vector<PressTarget> PressSurvey::reachable(Engine& e) {
    const Vec2 screen = e.device().screenSize();
    std::vector<PressTarget> out;
    e.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        if (o.uiRect() && ((o.button() && o.button()->enabled) || o.pointerDownTrigger())) {
            Rect own = e.uiScreenRect(o);
            bool asked = o.pointerDownTrigger() || o.button()->interactable;
            if (onScreen(own.center(), screen) && e.uiHit(own.center()) == &o && (own.max.x - own.min.x) < screen.x)
                out.push_back({o.path(), boxOf(e.uiPressRect(o)), boxOf(own), asked, false});
        } else if (o.boxCollider()) {
            // Every collider's place is kept, pressable now or not.
            Vec3 w = o.localToWorld().apply({o.boxCollider()->offset.x, o.boxCollider()->offset.y, 0});
            Vec2 c = e.worldToScreen({w.x, w.y});
            Vec2& last = lastPlace_[o.path()];
            bool still = last == c;
            last = c;
            const bool moved = movedByTouch(o);
            // A tool given its drag handler in this frame has just come to rest where the child
            // is to press it, and may be pressed in the very next frame: it counts at once.
            const bool turnBegins = moved && pressableBefore_.insert(o.path()).second;
            if (!moved && !(drawn(o) && o.tag() == "Untagged")) return true;
            if (!(still || turnBegins) || !onScreen(c, screen) || e.colliderAt({w.x, w.y}) != &o) return true;
            ScreenBox b = colliderPressBox(e, o);
            TouchArea area = std::exchange(o.boxCollider()->touch, {});
            ScreenBox ownBox = colliderPressBox(e, o);
            o.boxCollider()->touch = area;
            out.push_back({o.path(), b, ownBox, moved, true});
        }
        return true;
    });
    if (toUnits_)
        for (PressTarget& t : out)
            for (int i = 0; i < 4; ++i) {
                t.box.corner[i] = toUnits_(t.box.corner[i]);
                t.own.corner[i] = toUnits_(t.own.corner[i]);
            }
    return out;
}

void PressSurvey::look(Engine& e) {
    if (e.input().pointerHeld() || !e.activeScene()) return;
    std::vector<PressTarget> now = reachable(e);
    const std::string& scene = e.activeScene()->name();
    if (!now.empty()) scenes_.insert(scene);
    for (std::size_t i = 0; i < now.size(); ++i) {
        float side = now[i].box.shorterSide();
        auto [it, fresh] = smallest_.try_emplace(now[i].path, Smallest{side, now[i].world, scene});
        if (!fresh && side < it->second.side) it->second = {side, now[i].world, scene};
        // Two pictures neither of which is asked for now (decorations already placed on the
        // slime, greyed buttons) may lie close: no press is meant for them. Pictures that already
        // overlap are a matter of the layout, not of press areas (tests/screen checks layouts).
        for (std::size_t j = i + 1; j < now.size(); ++j)
            if ((now[i].askedFor || now[j].askedFor) && now[i].box.overlaps(now[j].box) &&
                !now[i].own.overlaps(now[j].own))
                overlaps_.insert(now[i].path + " and " + now[j].path);
    }
}

}  // namespace platform

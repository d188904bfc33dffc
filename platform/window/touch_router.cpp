/*
 * Routes each pointer by where its press landed: on an overlay, on the game view or on neither.
 * Later moves and lifts follow that first decision, kept in two flags for the mouse and in
 * fingers_ for fingers. held_ keeps the last window pixel of each touch the engine has been told
 * is down, so a touch can be lifted without a new position.
 */
#include "platform/window/touch_router.h"

#include "platform/core/engine.h"

namespace platform {

void TouchRouter::touch(Engine& e, const ViewMapping& view, int id, Vec2 p, bool down) {
    Rect v = view.viewRect();
    // In a view from 0 to 1280 across, x = 1500 becomes 1279, the last pixel column.
    p = {clampf(p.x, v.min.x, v.max.x - 1), clampf(p.y, v.min.y, v.max.y - 1)};
    e.input().setRawTouch(id, view.windowToScreen(p), down);
    if (down) held_[id] = p;
    else held_.erase(id);
}

void TouchRouter::route(const Context& c, bool mouse, std::int64_t finger, Vec2 p, PointerPhase phase) {
    const bool ending = phase == PointerPhase::Up || phase == PointerPhase::Cancel;
    // A cancelled press lifts its touch where it last was and clicks no overlay button.
    const Vec2 nowhere{-1e9f, -1e9f};
    if (mouse) {
        if (phase == PointerPhase::Down) {
            if (c.overlays.press(p)) {
                mouseOnOverlay_ = true;
                return;
            }
            if (!c.personInput || !c.view.onView(p)) return;
            mouseDown_ = true;
            touch(c.engine, c.view, 0, p, true);
        } else if (phase == PointerPhase::Move) {
            if (mouseDown_) touch(c.engine, c.view, 0, p, true);
        } else if (mouseOnOverlay_) {
            mouseOnOverlay_ = false;
            c.overlays.release(phase == PointerPhase::Up ? p : nowhere);
        } else if (mouseDown_) {
            mouseDown_ = false;
            touch(c.engine, c.view, 0, phase == PointerPhase::Up ? p : held_[0], false);
        }
        return;
    }
    auto it = fingers_.find(finger);
    if (phase == PointerPhase::Down) {
        // A second Down for a tracked finger would take another number and leave the first touch
        // held.
        if (it != fingers_.end()) return;
        if (c.overlays.press(p)) {
            fingers_[finger] = -1;
            return;
        }
        if (!c.personInput || !c.view.onView(p)) return;
        // With 1 and 3 held, the next finger gets 2. With 1 to 9 all held the press is dropped,
        // and its later events find no entry in fingers_.
        int id = 1;
        while (id < 10 && held_.count(id)) ++id;
        if (id >= 10) return;
        fingers_[finger] = id;
        touch(c.engine, c.view, id, p, true);
    } else if (it != fingers_.end()) {
        int id = it->second;
        if (ending) {
            fingers_.erase(it);
            if (id < 0) c.overlays.release(phase == PointerPhase::Up ? p : nowhere);
            else touch(c.engine, c.view, id, phase == PointerPhase::Up ? p : held_[id], false);
        } else if (id > 0) {
            touch(c.engine, c.view, id, p, true);
        }
    }
}

void TouchRouter::releaseAll(Engine& e, const ViewMapping& view) {
    // Loops over a copy, because touch() erases from held_.
    auto held = held_;
    for (auto& [id, p] : held) touch(e, view, id, p, false);
    fingers_.clear();
    mouseDown_ = false;
}

void TouchRouter::reset() {
    fingers_.clear();
    held_.clear();
    mouseDown_ = mouseOnOverlay_ = false;
}

}  // namespace platform

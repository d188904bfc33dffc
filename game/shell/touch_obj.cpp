/*
 * Turns the current touches into a drag of this object on every update. A touch that begins on the
 * sprite sets moveAllowed, a move over the sprite then places the hand, and a touch that ends
 * clears the flag and stops the loop sound. The flag belongs to the script and not to one finger,
 * so while it is set, any finger moving over the hand drags it.
 */
#include "game/shell/touch_obj.h"

#include <cstdio>

#include "game/shell/routing.h"
#include "game/sounds/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/core/trace.h"

using namespace platform;

PLATFORM_SCRIPT(TouchObj, t) {
    t.field("moveAllowed", &TouchObj::moveAllowed);
    t.field("objects", &TouchObj::objects);
    t.field("SelectionBtn", &TouchObj::SelectionBtn);
    t.field("HAnd3", &TouchObj::HAnd3);
    t.field("SettingBtn", &TouchObj::SettingBtn);
    t.field("showsSelectionOnMove", &TouchObj::showsSelectionOnMove);
    t.op("BAckelection", &TouchObj::BAckelection);
}

/// The rectangle (world, bounds included) a hand may be moved in.
struct HandRect {
    const char* hand;
    float xFrom, xTo, yFrom, yTo;
};
static constexpr HandRect kHandRects[] = {
    {"Hand Front", -5.0f, -3.27f, -3.59f, -2.62f},
    {"Hand Front-1", 3.15f, 5.0f, -4.08f, -2.62f},
};

void TouchObj::start() {
    // Replaces whatever scene data gave this field, so the hit area is always the object's own
    // sprite.
    objects = gameObject().ref();
    // The main menu allows one finger only; two hands need two at once.
    engine().input().setMultiTouchEnabled(true);
    SettingBtn->setInteractable(true);
    startRoutine(wait());
}

Routine TouchObj::wait() {
    co_await waitSeconds(3);
    HAnd3->setActive(false);
}

void TouchObj::update() {
    Input& in = engine().input();
    if (in.touchCount() == 0) return;
    // Runs on every update with a touch present, on the hand or off it. PlayLoop calls play() only
    // on an idle source, so the sound is not started over each time.
    SoundManager::loop(&SoundManager::handMovement);
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch& touch = in.getTouch(i);
        Vec2 p = engine().screenToWorld(touch.position);
        // Measured again for each touch, since an earlier one in this loop may have moved the
        // hand.
        Rect hitArea = objects->spriteRenderer()->worldBounds();
        switch (touch.phase) {
            case TouchPhase::Began: {
                char point[64];
                std::snprintf(point, sizeof point, "(%.2f, %.2f)", p.x, p.y);
                log(point);
                if (hitArea.contains(p)) {
                    log("began");
                    moveAllowed = true;
                }
                break;
            }
            case TouchPhase::Moved:
                // The finger must be over the sprite where it stands before this move. Once the
                // hand is held at its rectangle's edge, a finger that runs on past the sprite no
                // longer moves it until it comes back over it.
                if (hitArea.contains(p) && moveAllowed) {
                    log("ok");
                    moveTo(p);
                    if (showsSelectionOnMove) SelectionBtn->setActive(true);
                }
                break;
            case TouchPhase::Ended:
                moveAllowed = false;
                SoundManager::stopLoop();
                log("nai");
                break;
            case TouchPhase::Stationary:
            case TouchPhase::Canceled: break;
        }
    }
}

void TouchObj::moveTo(Vec2 p) {
    // The hand's pivot goes to the finger itself (not to a grab offset), held inside its rectangle.
    for (const HandRect& r : kHandRects) {
        // For "Hand Front", a finger at (-2, -3) puts the hand at (-3.27, -3): x is held at its
        // limit and y is within range. An object whose name matches no row does not move.
        if (gameObject().name() != r.hand) continue;
        gameObject().setPosition({clampf(p.x, r.xFrom, r.xTo), clampf(p.y, r.yFrom, r.yTo), 0});
    }
}

void TouchObj::BAckelection() {
    SettingBtn->setInteractable(false);
    SoundManager::effect(&SoundManager::NormalButtonSound);
    routing::loadThroughLoadingScreen("SelectionScene");
}

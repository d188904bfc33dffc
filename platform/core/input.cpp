#include "platform/core/input.h"

#include <algorithm>

namespace platform {

void Input::setRawTouch(int fingerId, Vec2 pos, bool down) {
    if (observer) observer->rawTouch(fingerId, pos, down);
    auto it = std::find_if(raw_.begin(), raw_.end(), [fingerId](const Raw& r) { return r.id == fingerId; });
    if (it == raw_.end()) {
        if (!down) return;
        raw_.push_back({fingerId, pos, true, false, pos, false});
        return;
    }
    it->pos = pos;
    // A finger lifted before the frame saw it go down still gets its began, then its end.
    if (!down && !it->wasDown) {
        it->pendingUp = true;
        return;
    }
    it->down = down;
    if (down) it->pendingUp = false;
}

void Input::setBackKey(bool held) {
    if (observer) observer->backKey(held);
    if (held && !backRaw_) backPressPending_ = true;
    backRaw_ = held;
}

bool Input::anyRawTouch() const {
    return std::any_of(raw_.begin(), raw_.end(), [](const Raw& r) { return r.down; });
}

void Input::beginFrame() {
    touches_.clear();
    for (Raw& r : raw_) {
        Touch t{r.id, r.pos, TouchPhase::Stationary};
        if (r.down && !r.wasDown) t.phase = TouchPhase::Began;
        else if (!r.down) t.phase = TouchPhase::Ended;
        else if (r.pos != r.lastPos) t.phase = TouchPhase::Moved;
        if (multiTouch_ || touches_.empty()) touches_.push_back(t);
    }

    // The primary pointer follows the first finger that went down and stays with it until lifted.
    bool wasHeld = held_;
    const Raw* primary = nullptr;
    for (const Raw& r : raw_)
        if (r.id == pointerFinger_) primary = &r;
    if (!primary)
        for (const Raw& r : raw_)
            if (r.down && !r.wasDown) {
                primary = &r;
                break;
            }
    if (primary) {
        pointerFinger_ = primary->id;
        pointer_ = primary->pos;
        held_ = primary->down;
    } else {
        held_ = false;
    }
    downThisFrame_ = held_ && !wasHeld;
    upThisFrame_ = !held_ && wasHeld;
    if (!held_) pointerFinger_ = -1;

    raw_.erase(std::remove_if(raw_.begin(), raw_.end(), [](const Raw& r) { return !r.down; }), raw_.end());
    for (Raw& r : raw_) {
        r.wasDown = r.down;
        r.lastPos = r.pos;
        if (r.pendingUp) {
            r.down = false;
            r.pendingUp = false;
        }
    }

    backDownThisFrame_ = backPressPending_;
    backPressPending_ = false;
    // A press that is already up again still reads as held for its one frame.
    backHeld_ = backRaw_ || backDownThisFrame_;
}

}  // namespace platform

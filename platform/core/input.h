#pragma once
// Pointer and touches. Screen coordinates are pixels with the origin at the bottom left.
// The primary pointer is the mouse, or the first touch; on desktop the mouse is also touch 0.
#include <vector>

#include "platform/core/math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

/// Told of what is fed into an engine from outside, as it is fed: touches, the back key and focus
/// changes (a session recorder listens, app/session_recorder.h).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void rawTouch(int finger, Vec2 pos, bool down) = 0;
    virtual void backKey(bool down) = 0;
    virtual void focus(bool background) = 0;
};

class Input {
public:
    // --- what scripts read ----------------------------------------------------------------------
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }
    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return held_; }
    bool pointerDownThisFrame() const { return downThisFrame_; }
    bool pointerUpThisFrame() const { return upThisFrame_; }
    bool backKeyDown() const { return backDownThisFrame_; }  ///< went down this frame
    bool backKeyHeld() const { return backHeld_; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool v) { cursorVisible_ = v; }

    // --- what backends feed -------------------------------------------------------------------
    /// A finger (or the mouse, as finger 0) is down at `pos`, or lifted when `down` is false.
    void setRawTouch(int fingerId, Vec2 pos, bool down);
    /// The back key went down (`held`) or up. A press is kept until a frame has seen it, so a
    /// press and release between two frames still counts once, as a tap does.
    void setBackKey(bool held);
    /// Told of every raw touch and back-key change; none by default.
    InputObserver* observer = nullptr;
    /// Engine only, phase 1: turns raw state into this frame's touches and pointer edges.
    void beginFrame();
    bool anyRawTouch() const;

private:
    struct Raw {
        int id;
        Vec2 pos;
        bool down;
        bool wasDown;
        Vec2 lastPos;
        bool pendingUp;
    };
    std::vector<Raw> raw_;
    std::vector<Touch> touches_;
    Vec2 pointer_;
    int pointerFinger_ = -1;
    bool held_ = false, downThisFrame_ = false, upThisFrame_ = false;
    bool backRaw_ = false, backHeld_ = false, backDownThisFrame_ = false, backPressPending_ = false;
    bool multiTouch_ = true, cursorVisible_ = true;
};

}  // namespace platform

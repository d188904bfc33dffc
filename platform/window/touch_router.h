#pragma once
// A window's pointers (the mouse and fingers) turned into the engine's touches, the same way on
// the desktop and in the browser: the mouse is touch 0 and each finger takes the lowest free
// number from 1 to 9; a press on an overlay panel works the panel until it lifts; a press on the
// bars beside the game view, or while a play script drives the game, reaches nothing; a finger
// that slides onto a bar stays at the edge of the game view.
#include <cstdint>
#include <map>
#include <unordered_map>

#include "platform/core/math.h"
#include "platform/window/overlays.h"
#include "platform/window/view.h"

namespace platform {

class Engine;

enum class PointerPhase { Down = 0, Move = 1, Up = 2, Cancel = 3 };  // Cancel: the system took it

class TouchRouter {
public:
    /// What the router works on, given afresh with every event (the view changes with the window).
    struct Context {
        Engine& engine;
        Overlays& overlays;
        const ViewMapping& view;
        bool personInput;  ///< false while a play script drives the game
    };
    /// One pointer event at window pixels; `finger` is the backend's own id (unused for the mouse).
    void route(const Context& c, bool mouse, std::int64_t finger, Vec2 p, PointerPhase phase);
    /// Lifts every touch the game holds (focus lost, a modal panel, the screen changed).
    void releaseAll(Engine& e, const ViewMapping& view);
    /// Forgets every pointer without telling the engine (it is going away).
    void reset();
    /// The touches the game holds, at window pixels, by touch number.
    const std::map<int, Vec2>& held() const { return held_; }

private:
    void touch(Engine& e, const ViewMapping& view, int id, Vec2 p, bool down);

    std::unordered_map<std::int64_t, int> fingers_;  // backend finger -> touch 1..9, or -1 on an overlay
    std::map<int, Vec2> held_;
    bool mouseDown_ = false, mouseOnOverlay_ = false;
};

}  // namespace platform

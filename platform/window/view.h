#pragma once
// Where the game view sits in the window. The game sees a logical screen (the device's screen
// size); the window shows it as large as it fits, centred, with bars on the sides that are left
// over. While a person plays, the screen follows the window's size (screen_fit.h). Shared by the
// desktop and the browser backends.
#include "platform/core/math.h"

namespace platform {

class ViewMapping {
public:
    /// `windowPixels`: drawable size of the window; `screen`: the engine's logical screen size.
    ViewMapping(Vec2 windowPixels, Vec2 screen);

    /// The game view in window pixels, top-left origin (min = top-left corner).
    Rect viewRect() const { return view_; }
    /// Window pixels per logical screen pixel.
    float scale() const { return scale_; }
    /// Window pixel (top-left origin) to logical screen point (bottom-left origin).
    Vec2 windowToScreen(Vec2 window) const;
    Vec2 screenToWindow(Vec2 screen) const;
    /// True when a window pixel lies on the game view, not on a bar.
    bool onView(Vec2 window) const { return view_.contains(window); }

private:
    Vec2 screen_;
    float scale_ = 1;
    Rect view_;
};

}  // namespace platform

#pragma once
// Where the game view sits in the window. The game sees a fixed logical screen (the device's
// screen size, 1280x720 unless the profile says otherwise); the window shows it as large as it
// fits, centred, with bars on the sides that are left over. No SDL in here so tests can check it.
#include "platform/math.h"

namespace platform::sdl {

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

}  // namespace platform::sdl

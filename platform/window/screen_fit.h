#pragma once
// While a person plays, the window is the device's screen, as a phone's display is: its drawable
// pixels become the screen size and the profile's safe area keeps its share of each edge, so the
// fitted panels move when the window changes as they do when a phone turns. A play script keeps
// the profile's screen instead, so its runs read the same as headless ones.
#include "platform/core/math.h"

namespace platform {

class Device;

/// The screen a window of `windowPixels` gives the game: the window's own shape, kept between
/// 4:3 and 3.2:1 (bars fill the rest of a window beyond those). Every scene shows its whole 16:9
/// picture on such a screen and more world beside or above and below it, which its backgrounds
/// cover. Whole pixels; {0, 0} for an empty window.
Vec2 screenForWindow(Vec2 windowPixels);

/// A safe area as its distances from the screen's edges, in fractions of the screen, so that it
/// follows the screen when the window changes size: a notch stays a notch.
struct SafeInsets {
    float left = 0, bottom = 0, right = 0, top = 0;
    static SafeInsets of(Vec2 screen, Rect safeArea);
    /// The safe area on `screen`, in whole pixels.
    Rect on(Vec2 screen) const;
};

class ScreenFit {
public:
    /// Takes the device's safe area as shares of its screen; the next follow() fits for certain.
    void begin(const Device& d);
    /// Fits the device's screen and safe area to a window of `pixels`; true when they changed.
    /// An empty (minimised) window keeps the last screen.
    bool follow(Device& d, Vec2 pixels);

private:
    SafeInsets insets_;
    Vec2 fitted_{};  // the window size last fitted to
};

}  // namespace platform

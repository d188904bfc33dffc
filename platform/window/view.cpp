/*
 * Fits the screen by the tighter of the two axis ratios and flips y between window rows and screen
 * points.
 */
#include "platform/window/view.h"

#include <algorithm>
#include <cmath>

namespace platform {

ViewMapping::ViewMapping(Vec2 windowPixels, Vec2 screen) : screen_(screen) {
    if (screen_.x <= 0 || screen_.y <= 0) screen_ = {1280, 720};
    // At least one pixel each way keeps scale_ above zero, as windowToScreen() divides by it.
    float w = std::max(windowPixels.x, 1.0f), h = std::max(windowPixels.y, 1.0f);
    // A 1280 x 720 screen in a 1920 x 1200 window gives 1.5 and 1.67; 1.5 wins and leaves 60-pixel
    // bars above and below.
    scale_ = std::min(w / screen_.x, h / screen_.y);
    float vw = screen_.x * scale_, vh = screen_.y * scale_;
    float x = (w - vw) / 2, y = (h - vh) / 2;
    view_ = {{x, y}, {x + vw, y + vh}};
}

Vec2 ViewMapping::windowToScreen(Vec2 p) const {
    return {(p.x - view_.min.x) / scale_, screen_.y - (p.y - view_.min.y) / scale_};
}

Vec2 ViewMapping::screenToWindow(Vec2 s) const {
    return {view_.min.x + s.x * scale_, view_.min.y + (screen_.y - s.y) * scale_};
}

}  // namespace platform

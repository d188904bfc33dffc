#include "platform/window/view.h"

#include <algorithm>
#include <cmath>

namespace platform {

ViewMapping::ViewMapping(Vec2 windowPixels, Vec2 screen) : screen_(screen) {
    if (screen_.x <= 0 || screen_.y <= 0) screen_ = {1280, 720};
    float w = std::max(windowPixels.x, 1.0f), h = std::max(windowPixels.y, 1.0f);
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

Vec2 screenForWindow(Vec2 windowPixels) {
    constexpr float kNarrowest = 16.0f / 9.0f, kWidest = 2.2f;
    float w = std::floor(windowPixels.x), h = std::floor(windowPixels.y);
    if (w < 1 || h < 1) return {0, 0};
    if (w / h < kNarrowest) h = std::round(w / kNarrowest);
    else if (w / h > kWidest) w = std::round(h * kWidest);
    return {w, h};
}

SafeInsets SafeInsets::of(Vec2 screen, Rect safe) {
    if (screen.x <= 0 || screen.y <= 0) return {};
    auto part = [](float d, float of) { return std::clamp(d / of, 0.0f, 0.5f); };
    return {part(safe.min.x, screen.x), part(safe.min.y, screen.y), part(screen.x - safe.max.x, screen.x),
            part(screen.y - safe.max.y, screen.y)};
}

Rect SafeInsets::on(Vec2 screen) const {
    return {{std::round(left * screen.x), std::round(bottom * screen.y)},
            {screen.x - std::round(right * screen.x), screen.y - std::round(top * screen.y)}};
}

}  // namespace platform

/*
 * Turns a window's drawable size into the device's screen size and safe area. begin() has to run
 * before follow(), because it keeps the safe area as shares of a screen that follow() then
 * overwrites. Each fit starts from those stored shares, so rounding does not build up over many
 * resizes.
 */
#include "platform/window/screen_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/services/device.h"

namespace platform {

Vec2 screenForWindow(Vec2 windowPixels) {
    constexpr float kNarrowest = 4.0f / 3.0f, kWidest = 3.2f;
    float w = std::floor(windowPixels.x), h = std::floor(windowPixels.y);
    if (w < 1 || h < 1) return {0, 0};
    // A 1000 x 1000 window gives a 1000 x 750 screen, and 4000 x 1000 gives 3200 x 1000.
    if (w / h < kNarrowest) h = std::round(w / kNarrowest);
    else if (w / h > kWidest) w = std::round(h * kWidest);
    return {w, h};
}

SafeInsets SafeInsets::of(Vec2 screen, Rect safe) {
    if (screen.x <= 0 || screen.y <= 0) return {};
    // Capped at half, so two opposite shares never add up to more than the whole screen.
    auto part = [](float d, float of) { return std::clamp(d / of, 0.0f, 0.5f); };
    return {part(safe.min.x, screen.x), part(safe.min.y, screen.y), part(screen.x - safe.max.x, screen.x),
            part(screen.y - safe.max.y, screen.y)};
}

Rect SafeInsets::on(Vec2 screen) const {
    return {{std::round(left * screen.x), std::round(bottom * screen.y)},
            {screen.x - std::round(right * screen.x), screen.y - std::round(top * screen.y)}};
}

void ScreenFit::begin(const Device& d) {
    insets_ = SafeInsets::of(d.screenSize(), d.safeArea());
    fitted_ = {};
}

bool ScreenFit::follow(Device& d, Vec2 pixels) {
    if (pixels.x == fitted_.x && pixels.y == fitted_.y) return false;
    Vec2 screen = screenForWindow(pixels);
    if (screen.x < 1 || screen.y < 1) return false;
    fitted_ = pixels;
    d.setScreenSize(screen);
    d.setSafeArea(insets_.on(screen));
    return true;
}

}  // namespace platform

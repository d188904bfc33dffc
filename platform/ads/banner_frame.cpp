/*
 * Turns a banner's dp size and named position into a pixel rectangle. bannerFrame takes its size
 * from bannerSizeDp, and shownBannerFrames applies it to the banners the overlay reports visible,
 * with the device's screen size and density at that moment.
 */
#include "platform/ads/banner_frame.h"

#include <algorithm>

#include "platform/ads/overlay.h"
#include "platform/core/engine.h"

namespace platform::ads {

Vec2 bannerSizeDp(AdSize size, Vec2 screen, float density) {
    if (!size.smart) return {static_cast<float>(size.width), static_cast<float>(size.height)};
    // The height step is chosen in dp, not pixels: a 1080 x 1920 screen at density 3 is 640 dp
    // high, so a smart banner is 360 x 50 dp, or 1080 x 150 pixels.
    float heightDp = screen.y / density;
    return {screen.x / density, heightDp <= 400 ? 32.0f : heightDp <= 720 ? 50.0f : 90.0f};
}

Rect bannerFrame(AdSize size, AdPosition position, Vec2 screen, float density) {
    Vec2 dp = bannerSizeDp(size, screen, density);
    float w = std::min(dp.x * density, screen.x), h = std::min(dp.y * density, screen.y);
    float x = (screen.x - w) / 2, y = screen.y - h;  // top centre
    switch (position) {
        case AdPosition::Top: break;
        case AdPosition::Bottom: y = 0; break;
        case AdPosition::TopLeft: x = 0; break;
        case AdPosition::TopRight: x = screen.x - w; break;
        case AdPosition::BottomLeft:
            x = 0;
            y = 0;
            break;
        case AdPosition::BottomRight:
            x = screen.x - w;
            y = 0;
            break;
        case AdPosition::Center: y = (screen.y - h) / 2; break;
    }
    return {{x, y}, {x + w, y + h}};
}

std::vector<Rect> shownBannerFrames(Engine& e) {
    std::vector<Rect> out;
    auto* overlay = e.service<AdsOverlay>();
    if (!overlay) return out;
    for (const auto& b : overlay->visibleBanners())
        out.push_back(bannerFrame(b->size(), b->position(), e.device().screenSize(), e.device().density()));
    return out;
}

}  // namespace platform::ads

#pragma once
// Where a banner sits on the device's screen: its size in dp times the screen's density, placed at
// its position, as a real SDK lays it out. The window draws banners there, and panels that make
// room for banners (SafeAreaPanel) fit beside these frames.
#include <vector>

#include "platform/ads/primary_sdk.h"
#include "platform/core/math.h"

namespace platform {
class Engine;
}

namespace platform::ads {

/// The banner's size in dp; a smart banner spans the screen's width, 32, 50 or 90 dp high for a
/// screen up to 400 dp high, up to 720 dp, or taller.
Vec2 bannerSizeDp(AdSize size, Vec2 screen, float density);
/// Screen pixels, origin bottom left; never wider or taller than the screen.
Rect bannerFrame(AdSize size, AdPosition position, Vec2 screen, float density);
/// The frames of the banners on screen now (none without the ad services).
std::vector<Rect> shownBannerFrames(Engine& e);

}  // namespace platform::ads

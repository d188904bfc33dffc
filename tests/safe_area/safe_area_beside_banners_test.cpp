// A panel that keeps beside banners takes the largest part of the safe area no banner covers, as
// it does beside a notch, and follows the banners as they come and go.
#include <gtest/gtest.h>

#include "game/safe_area/safe_area_panel.h"
#include "platform/ads/install.h"
#include "platform/ads/overlay.h"
#include "platform/ads/primary_sdk.h"
#include "support/fixture.h"

using platform::Rect;

namespace {

bool same(Rect a, Rect b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

TEST(SafeAreaBesideBanners, TheLargestFreePartBesideEachBanner) {
    const Rect screen{{0, 0}, {844, 390}};
    struct Case {
        std::vector<Rect> banners;
        Rect expected;
    };
    for (const Case& c : {
             Case{{}, screen},
             Case{{{{544, 140}, {844, 390}}}, {{0, 0}, {544, 390}}},  // a tall one top right: the left part
             Case{{{{262, 0}, {582, 50}}}, {{0, 50}, {844, 390}}},    // a strip at the bottom: above it
             Case{{{{544, 140}, {844, 390}}, {{524, 0}, {844, 50}}}, {{0, 0}, {524, 390}}},
             Case{{{{900, 0}, {1000, 50}}}, screen},  // off the area: nothing to cut
         })
        EXPECT_TRUE(same(SafeAreaPanel::besideOf(screen, c.banners), c.expected)) << c.banners.size();
}

class SafeAreaBesideBannersTest : public testing_support::EngineFixture {};

TEST_F(SafeAreaBesideBannersTest, APanelMovesBesideABannerWhileItShows) {
    engine.device().setScreenSize({844, 390});
    engine.device().setSafeArea({{0, 0}, {844, 390}});
    platform::ads::ensureAdServices(engine);
    auto* ads = engine.service<platform::ads::AdsOverlay>();
    auto& canvas = make("Canvas");
    canvas.addUiRect();
    auto* panel = canvas.addScript<SafeAreaPanel>();
    panel->besideBanners = true;
    step();
    EXPECT_FLOAT_EQ(canvas.uiRect()->anchorMax.x, 1);
    // A stand-alone view: loaded at once, the standard strip at the top.
    auto banner = std::make_shared<platform::ads::BannerView>("unit");
    ads->trackBanner(banner);
    step();
    ASSERT_TRUE(banner->visible());
    EXPECT_FLOAT_EQ(canvas.uiRect()->anchorMax.y, 340.0f / 390);
    EXPECT_FLOAT_EQ(canvas.uiRect()->anchorMax.x, 1);
    banner->hide();
    step();
    EXPECT_FLOAT_EQ(canvas.uiRect()->anchorMax.y, 1);
}

}  // namespace

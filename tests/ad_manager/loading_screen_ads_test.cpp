// The ad manager under the shipped loading screen: banners at its start, the custom banner off at
// the full bar, no interstitial on the first pass, the panel at 2.8 s and the ad at 4.8 s later.
#include "ads_fixture.h"
#include "game/shell/routing.h"

namespace {

using ads_test::AdsGame;
using ads_test::kFrame;

/// The shipped scenes with the plain ad rules: the routing of an interstitial at every loading
/// screen from the second (tests/ad_manager/ad_rhythm_test.cpp has the children's rhythm).
platform::DeviceProfile consented() {
    platform::DeviceProfile p = ads_test::consented();
    p.adRules = "plain";
    return p;
}

/// Routes to `target` and returns the time the loading screen's scripts started.
double route(AdsGame& g, const std::string& target) {
    routing::loadThroughLoadingScreen(target);
    g.step();  // the load, at the end of this frame
    g.step();  // the loading screen's start
    return g.now();
}

TEST(AdsLoadingScreen, TheFirstPassShowsBothBannersNoInterstitialAndHidesTheCustomBannerAtTheEnd) {
    AdsGame g(consented());
    g.run(4.5);
    std::size_t from = g.mark();
    double started = route(g, "SelectionScene");
    EXPECT_TRUE(g.ads().bannerView->visible());
    EXPECT_TRUE(g.ads().customBannerView->visible());
    g.run(5.1);
    auto t = g.tr();
    EXPECT_EQ(t.count(" show ", from), 2) << "only the two banner shows";
    EXPECT_EQ(t.count("AdPanal", from), 0);
    double hidden = t.first("ad primary banner hide " + ads_test::kBannerUnit + " 300x250", from);
    EXPECT_NEAR(hidden - started, 5.0, kFrame);
    EXPECT_EQ(t.first("scene SelectionScene", from), hidden);
    EXPECT_FALSE(g.ads().customBannerView->visible());
    EXPECT_TRUE(g.ads().bannerView->visible()) << "the standard banner is the next scene's to hide";
}

TEST(AdsLoadingScreen, LaterPassesShowThePanelAt2_8sAndSlot1sAdAt4_8sWhileTheTargetStillLoadsAt5s) {
    AdsGame g(consented());
    g.run(4.5);
    route(g, "SelectionScene");
    g.run(5.1);
    std::size_t from = g.mark();
    double started = route(g, "MainMenu");
    g.run(5.1);
    auto t = g.tr();
    EXPECT_NEAR(t.first("active DontDestroyOnLoad/AdsManager/AdPanal 1", from) - started, 2.8, kFrame);
    EXPECT_NEAR(t.first("ad primary interstitial show " + ads_test::kInterstitialUnit, from) - started, 4.8, kFrame);
    EXPECT_NEAR(t.first("scene MainMenu", from) - started, 5.0, kFrame);
    EXPECT_TRUE(g.panelOn()) << "over the next scene until the ad closes";
    g.run(3);
    EXPECT_FALSE(g.panelOn());
    EXPECT_EQ(g.tr().count("log Interstitial ad1 full screen content closed.", from), 1);
}

}  // namespace

// Both banners: the recorded wish, the view's state, and what a view that loads later does.
#include "ads_fixture.h"

namespace {

using namespace platform::ads;

class BannersTest : public ads_test::ManagerTest {};

TEST_F(BannersTest, BothBannersRequestedAtInitialisationShowAsSoonAsTheyLoad) {
    MobAdsNetwork& m = makeManager();
    startAndLoad();
    ASSERT_TRUE(m.bannerView && m.customBannerView);
    EXPECT_TRUE(m.bannerView->visible());
    EXPECT_TRUE(m.customBannerView->visible());
    EXPECT_EQ(m.bannerView->size().text(), "320x50");
    EXPECT_EQ(m.customBannerView->size().text(), "300x250");
    EXPECT_EQ(overlay().visibleBanners().size(), 2u);
}

TEST_F(BannersTest, AHideBeforeAnyViewExistsKeepsTheBannerThatLoadsLaterHidden) {
    MobAdsNetwork& m = makeManager();
    // A hide with no view only records the wish in `statusOfBanner`; the view made later reads it
    // when its ad arrives.
    hideBannerInline();  // what a scene does at its start, before the network is ready
    EXPECT_EQ(m.statusOfBanner, BannerStatus::Hide);
    EXPECT_FALSE(m.bannerView) << "no view is made by a hide";
    startAndLoad();
    ASSERT_TRUE(m.bannerView);
    EXPECT_TRUE(m.bannerView->isLoaded());
    EXPECT_FALSE(m.bannerView->visible()) << "hidden at once when the ad arrives";
    EXPECT_EQ(m.statusOfBanner, BannerStatus::Hide);
}

TEST_F(BannersTest, TheLastWishBeforeTheAdArrivesDecides) {
    struct Case {
        const char* name;
        // Calls made in this order after the view is created and before its ad arrives.
        std::vector<void (MobAdsNetwork::*)()> whileLoading;
        bool visible;
    };
    const Case cases[] = {
        {"show while loading", {&MobAdsNetwork::ShowBanner}, true},
        {"hide while loading", {&MobAdsNetwork::HideBanner}, false},
        {"hide, then show before the ad", {&MobAdsNetwork::HideBanner, &MobAdsNetwork::ShowBanner}, true},
        {"show, then hide before the ad", {&MobAdsNetwork::ShowBanner, &MobAdsNetwork::HideBanner}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MobAdsNetwork& m = makeManager(platform::DeviceProfile{});  // no consent yet: nothing else loads
        m.ShowBanner();                                             // no view: one is made and loads
        ASSERT_TRUE(m.bannerView);
        EXPECT_FALSE(m.bannerView->isLoaded());
        // Kept to show that the calls below act on the same view, and to read its state
        // afterwards.
        auto view = m.bannerView;
        for (auto op : c.whileLoading) (m.*op)();
        EXPECT_EQ(m.bannerView, view) << "asks of a loading view make no new one";
        // Loading takes half a second, so 0.6 s brings the ad in.
        run(0.6);
        EXPECT_TRUE(view->isLoaded());
        EXPECT_EQ(view->visible(), c.visible);
        // Each round builds its own manager, so the old one is destroyed and given a frame to go
        // before the next is made.
        m.gameObject().destroy();
        step();
    }
}

TEST_F(BannersTest, RemoveThenShowMakesAndLoadsANewStandardView) {
    MobAdsNetwork& m = makeManager();
    startAndLoad();
    // This copy keeps the removed view reachable after the manager drops it, so that its destroyed
    // flag can be read.
    auto old = m.bannerView;
    m.RemoveBanner();
    EXPECT_FALSE(m.bannerView);
    EXPECT_TRUE(old->destroyed());
    EXPECT_EQ(m.statusOfBanner, BannerStatus::Show) << "the status is left alone";
    // Counting from here leaves out the creation of the first view at start-up.
    std::size_t from = mark();
    m.ShowBanner();
    ASSERT_TRUE(m.bannerView);
    EXPECT_NE(m.bannerView, old);
    EXPECT_EQ(tr().count("ad primary banner create " + ads_test::kBannerUnit + " 320x50 top", from), 1);
    run(0.6);
    EXPECT_TRUE(m.bannerView->visible());
}

TEST_F(BannersTest, AnErrorWhileRemovingIsCaughtAndLoggedWithItsMessage) {
    platform::DeviceProfile p = ads_test::consented();
    // Makes the network's destroy call raise, so RemoveBanner takes its error path.
    p.primaryAds.raises = {"bannerDestroy"};
    MobAdsNetwork& m = makeManager(p);
    startAndLoad();
    m.RemoveBanner();
    EXPECT_EQ(tr().count("log Banner view could not be destroyed."), 1);
    // The manager lets go of the view even when destroying it failed. If it kept the reference,
    // the next ShowBanner would find a view and make no new one.
    EXPECT_FALSE(m.bannerView) << "a later show asks for a new view";
    m.ShowBanner();
    EXPECT_TRUE(m.bannerView);
}

TEST_F(BannersTest, AFailedBannerStaysAnEmptyViewAndAShowDoesNotLoadItAgain) {
    platform::DeviceProfile p = ads_test::consented();
    // Both banners use this ad unit, so neither size gets an ad.
    p.primaryAds.noFill = {ads_test::kBannerUnit};
    MobAdsNetwork& m = makeManager(p);
    startAndLoad();
    // A failed load leaves the view in place, and ShowBanner makes and loads a view only when
    // there is none. That is why the shows below trigger no request; RemoveBanner is what clears
    // the way for a new one.
    ASSERT_TRUE(m.bannerView);
    EXPECT_FALSE(m.bannerView->isLoaded());
    std::size_t from = mark();
    m.ShowBanner();
    m.ShowCustomBanner();
    run(1);
    // The text is also the beginning of the "loaded" lines, so zero rules out both a new request
    // and a late arrival.
    EXPECT_EQ(tr().count("ad primary banner load", from), 0);
    EXPECT_TRUE(overlay().visibleBanners().empty());
}

TEST_F(BannersTest, TheCustomBannerKeepsItsOwnStatusAndInitialisationReplacesEarlierViews) {
    MobAdsNetwork& m = makeManager(platform::DeviceProfile{});  // consent form first: no init yet
    m.ShowCustomBanner();
    m.ShowBanner();
    // Copies of the views made before initialisation, to check later that they were destroyed and
    // not merely replaced.
    auto earlyCustom = m.customBannerView, earlyStandard = m.bannerView;
    // Only the custom banner is hidden; the standard one must still show when its ad arrives.
    m.HideCustomBanner();
    run(0.6);
    EXPECT_FALSE(earlyCustom->visible());
    EXPECT_EQ(m.statusOfCustomBanner, BannerStatus::Hide);
    EXPECT_TRUE(earlyStandard->visible());
    // Called directly, in place of the consent callback. One second covers the 0.3 s start of the
    // network and the 0.5 s load.
    m.InitializeAds();
    run(1.0);
    EXPECT_TRUE(earlyCustom->destroyed());
    EXPECT_TRUE(earlyStandard->destroyed());
    ASSERT_TRUE(m.customBannerView && m.bannerView);
    // The wish is kept in the manager's status and not in the view, so it survives the
    // replacement: the custom banner was hidden and stays hidden, the standard one was shown and
    // shows again.
    EXPECT_FALSE(m.customBannerView->visible()) << "the recorded wish holds for the new view";
    EXPECT_TRUE(m.bannerView->visible());
}

TEST_F(BannersTest, SceneDataChoosesTheSmartSizeAndThePositions) {
    MobAdsNetwork& m = makeManager();
    // Set before start-up because the views take their size and position when they are made.
    m._bannerType = AdSizes::SmartBanner;
    m._bannerPosition = AdPosition::Bottom;
    m._customBannerPosition = AdPosition::Center;
    startAndLoad();
    EXPECT_TRUE(m.bannerView->size().smart);
    EXPECT_EQ(m.bannerView->position(), AdPosition::Bottom);
    EXPECT_EQ(m.customBannerView->position(), AdPosition::Center);
    // The banner type affects the standard banner alone; the custom one keeps its fixed size.
    EXPECT_EQ(m.customBannerView->size().text(), "300x250");
}

}  // namespace

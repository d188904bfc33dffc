// The ad manager's start-up in the shipped first scene: consent, both networks, the format
// requests and the move to the main menu.
#include "ads_fixture.h"

namespace {

using ads_test::AdsGame;
using ads_test::kFrame;

// Sets the consent status the device remembers from an earlier run and whether it is online. Other
// settings keep their defaults, including how the under-age request is answered.
platform::DeviceProfile profileWith(const char* stored, bool network = true) {
    platform::DeviceProfile p;
    p.consent.stored = stored;
    p.network = network;
    return p;
}

/// The consent service answering the shipped game's under-age request as it answers an adult's,
/// as the plain ad manager expects: a first run then needs the form.
platform::DeviceProfile askedAsAdult(const char* stored) {
    platform::DeviceProfile p = profileWith(stored);
    p.consent.underAge = "asked";
    return p;
}

TEST(AdsStartup, AFirstRunOfTheShippedGameAsksTheChildNothingAndRequestsNonPersonalisedChildDirectedAds) {
    AdsGame g(profileWith("unknown"));
    // Covers the consent answer at about 1 s and the menu 4 s after it, with time to spare for a
    // form that should not appear.
    g.run(8.0);
    auto t = g.tr();
    EXPECT_EQ(t.count("ad primary consent update underAge=1 geography=EEA testDevices=0"), 1);
    EXPECT_EQ(t.count("ad primary consent updated notRequired"), 1);
    EXPECT_EQ(t.count("ad primary consent form"), 0) << "no form is loaded or shown";
    EXPECT_EQ(g.engine().service<platform::ads::AdsOverlay>()->showing(), nullptr);
    double callback = t.first("log Pelmo consent updated.");
    // Half a frame of tolerance means that the event must fall on the expected frame; one frame
    // early or late fails.
    EXPECT_NEAR(callback, 1.0, kFrame / 2);
    EXPECT_EQ(t.first("ad primary init"), callback);
    EXPECT_NEAR(t.first("scene MainMenu"), callback + 4, kFrame / 2);
    auto loads = t.matching("ad primary interstitial load ");
    ASSERT_EQ(loads.size(), 3u);
    for (const auto& l : loads) EXPECT_NE(l.find(" childDirected=1 npa=1"), std::string::npos) << l;
    EXPECT_EQ(t.count(" 320x50 childDirected=1 npa=1"), 1) << "the banner's request too";
}

// Uses a manager on its own instead of the shipped scene, so its fields have their default values
// and not those the scene gives them.
class PlainManager : public ads_test::ManagerTest {};

TEST_F(PlainManager, WithTheTagsOffAFirstRunAsksOnLaunchAsTheFormAlwaysDid) {
    MobAdsNetwork& m = makeManager(profileWith("unknown"));  // scene data's defaults: both tags off
    ASSERT_FALSE(m.tagForUnderAgeOfConsent);
    run(2.0);
    EXPECT_TRUE(consent().formShowing());
    run(3.0);
    auto t = tr();
    EXPECT_EQ(t.count("ad primary consent update underAge=0 geography=EEA testDevices=0"), 1);
    EXPECT_EQ(t.count("ad primary consent form closed obtained"), 1);
    auto loads = t.matching("ad primary interstitial load ");
    ASSERT_EQ(loads.size(), 3u);
    for (const auto& l : loads) {
        // With the tags off the words are left out of the request line altogether, not written
        // with a 0, so the bare names are searched for.
        EXPECT_EQ(l.find("childDirected"), std::string::npos) << l;
        EXPECT_EQ(l.find("npa"), std::string::npos) << l;
    }
}

TEST(AdsStartup, AFirstRunShowsTheFormStartsNoNetworkWhileItIsUpAndOpensTheMenu4sAfterIt) {
    AdsGame g(askedAsAdult("unknown"));
    g.run(2.0);
    EXPECT_TRUE(platform::ads::ConsentService::of(g.engine()).formShowing());
    g.run(2.0);
    auto t = g.tr();
    double callback = t.first("log Pelmo consent updated.");
    // The later checks measure from this time, so the test stops here if the callback has not been
    // logged.
    ASSERT_GT(callback, 0);
    double formShown = t.first("ad primary consent form show");
    ASSERT_GT(formShown, 0);
    ASSERT_LT(formShown, callback);
    EXPECT_EQ(t.first("ad primary init"), callback) << "the primary network starts with the callback, not before";
    EXPECT_EQ(t.first("ad second init "), callback);
    // The difference of exactly one line means nothing is traced between the two. Switching events
    // to the main thread after the start would leave a gap in which an event could arrive
    // elsewhere.
    EXPECT_EQ(t.index("ad primary mainthread on"), t.index("ad primary init") - 1) << "events on the main thread first";
    // The callback came between 2 s and 4 s, so the menu is due between 6 s and 8 s, and this run
    // ends at 8 s.
    g.run(4.0);
    EXPECT_NEAR(g.tr().first("scene MainMenu"), callback + 4, kFrame / 2);
    EXPECT_EQ(*LoadingMenuScene::PreviousSceneName, "MainMenu");
    EXPECT_EQ(g.tr().count("scene MainMenu"), 1);
}

TEST(AdsStartup, AnOfflineFirstRunLogsTheErrorStoresConsent0AndStillOpensTheMenu4sAfterTheCallback) {
    AdsGame g(profileWith("unknown", false));
    g.run(6.0);
    auto t = g.tr();
    double callback = t.first("error Failed to gather consent with error: offline");
    ASSERT_GT(callback, 0);
    EXPECT_EQ(t.first("prefs Consent 0"), callback);
    // The default of -1 tells a stored 0 from a setting that was not written at all.
    EXPECT_EQ(g.engine().settings().getInt("Consent", -1), 0);
    EXPECT_EQ(platform::ads::ConsentService::of(g.engine()).status(), platform::ads::ConsentStatus::Unknown);
    EXPECT_EQ(t.count("ad primary init"), 0);
    EXPECT_EQ(t.count("ad second init"), 0);
    EXPECT_NEAR(t.first("scene MainMenu"), callback + 4, kFrame / 2);
}

TEST(AdsStartup, StoredConsentStartsBothNetworksAtOnceAndOpensTheMenuOnce4sAfterStart) {
    for (const char* stored : {"obtained", "notRequired"}) {
        SCOPED_TRACE(stored);
        AdsGame g(profileWith(stored));
        // Runs well past the menu to catch a second opening. The consent callback comes about 1 s
        // in, so if it started the 4 s wait again, another menu line would appear near 5 s.
        g.run(10.0);
        auto t = g.tr();
        EXPECT_EQ(t.first("ad primary init"), 0.0);
        EXPECT_EQ(t.first("ad second init "), 0.0);
        EXPECT_LT(t.index("ad primary init"), t.index("ad primary consent updated")) << "before the update reports";
        EXPECT_GT(t.first("log Pelmo consent updated."), 0.9);
        EXPECT_NEAR(t.first("scene MainMenu"), 4.0, kFrame / 2);
        EXPECT_EQ(t.count("scene MainMenu"), 1) << "the consent callback does not start a second run";
        EXPECT_EQ(t.count("ad primary mainthread on"), 1);
        EXPECT_EQ(t.count("ad primary init ok"), 1);
        EXPECT_EQ(t.count("ad second init 5123456 test=1"), 1);
    }
}

TEST(AdsStartup, AStatusThatStopsAllowingAdsDuringTheUpdateStillOpensTheMenuOnlyOnce) {
    // The stored status lets the sequence start at once, so the menu is timed from the start, at 4
    // s. The update then asks for consent and the form fails, which brings an error callback while
    // that wait is running; it must neither move the menu nor open it twice.
    platform::DeviceProfile p = askedAsAdult("notRequired");
    p.consent.required = true;       // the update now asks for consent
    p.consent.formResult = "error";  // and the form fails
    AdsGame g(p);
    g.run(10.0);
    auto t = g.tr();
    EXPECT_GT(t.first("error Failed to gather consent with error: The consent form could not be completed."), 0);
    EXPECT_NEAR(t.first("scene MainMenu"), 4.0, kFrame / 2);
    EXPECT_EQ(t.count("scene MainMenu"), 1);
}

TEST(AdsStartup, TimeScaleZeroDoesNotHoldUpTheMainMenu) {
    AdsGame g(profileWith("obtained"));
    // A wait that followed scaled game time would stand still here, so the 4 s have to be counted
    // in unscaled time.
    g.engine().setTimeScale(0);
    g.run(4.1);
    EXPECT_NEAR(g.tr().first("scene MainMenu"), 4.0, kFrame / 2);
}

TEST(AdsStartup, FormatsAreRequestedAtTheFrameAfterInitialisationInOrder) {
    AdsGame g(profileWith("obtained"));
    g.run(0.5);
    auto t = g.tr();
    double done = t.first("ad primary init ok");
    ASSERT_GT(done, 0);
    const char* order[] = {"ad primary banner create " /* standard */,
                           "ad primary banner create " /* custom */,
                           "ad primary interstitial load",
                           "ad primary interstitial load",
                           "ad primary interstitial load",
                           "ad primary rewarded load",
                           "ad primary appopen load"};
    long at = t.index("ad primary init ok");
    for (const char* what : order) {
        long next = t.index(what, static_cast<std::size_t>(at) + 1);
        // Stops at a missing request before its index is used to read a trace line.
        ASSERT_GT(next, at) << what;
        EXPECT_NEAR(ads_test::timeOf(g.engine().trace().lines()[static_cast<std::size_t>(next)]), done + kFrame, 1e-3);
        at = next;
    }
    // Where the shipped game puts them: clear of the scenes' titles and buttons.
    EXPECT_EQ(t.count("320x50 bottomRight"), 1);
    EXPECT_EQ(t.count("300x250 topRight"), 1);
}

TEST(AdsStartup, ASecondNetworkThatFailsToStartLeavesThePrimaryFormatsWorking) {
    platform::DeviceProfile p = profileWith("obtained");
    // The second network is supported and gets started, but reports a failure. Its load count then
    // stays at 0, while the primary network's ads load and its banner is visible.
    p.secondAds.init = "fail";
    AdsGame g(p);
    g.run(2.0);
    auto t = g.tr();
    EXPECT_EQ(t.count("log OrbiAds OnInitializationFailed"), 1);
    EXPECT_EQ(t.count("ad second interstitial load"), 0) << "no second attempt, no loads";
    EXPECT_EQ(t.count("log Interstitial ad1 loaded with response : "), 1);
    EXPECT_EQ(t.count("log Rewarded ad loaded with response : "), 1);
    EXPECT_TRUE(g.ads().bannerView && g.ads().bannerView->visible());
}

TEST(AdsStartup, AnUnsupportedSecondNetworkIsNeverStarted) {
    platform::DeviceProfile p = profileWith("obtained");
    // Differs from a failed start: the manager asks whether the device is supported, traced once
    // as 0, and goes no further.
    p.secondAds.supported = false;
    AdsGame g(p);
    g.run(1.0);
    EXPECT_EQ(g.tr().count("ad second init "), 0);
    EXPECT_EQ(g.tr().count("ad second supported 0"), 1);
}

TEST(AdsStartup, AFirstSceneOpenedAgainRemovesItsOwnManagerAndLeavesTheRunningOneAlone) {
    AdsGame g(profileWith("obtained"));
    // Half a second past the move to the main menu, so the running manager has already outlived
    // the scene it came from.
    g.run(4.5);
    MobAdsNetwork* running = MobAdsNetwork::instance.get();
    ASSERT_TRUE(running);
    std::size_t from = g.mark();
    g.engine().loadScene("FirstScene");
    g.run(1.0);
    EXPECT_EQ(MobAdsNetwork::instance.get(), running);
    int managers = 0;
    // The unchanged instance pointer alone would not show that the copy is gone, so the objects
    // that carry a manager script are counted. A copy left behind would make it 2.
    g.engine().forEachObject([&](platform::GameObject& o) {
        managers += o.getScript<MobAdsNetwork>() != nullptr;
        return true;
    });
    EXPECT_EQ(managers, 1);
    // With consent stored, a manager that starts traces its initialisation at once and the update
    // within about a second, so the 1 s run would reveal a copy that had started.
    EXPECT_EQ(g.tr().count("ad primary consent update", from), 0) << "the copy never starts";
    EXPECT_EQ(g.tr().count("ad primary init", from), 0);
}

}  // namespace

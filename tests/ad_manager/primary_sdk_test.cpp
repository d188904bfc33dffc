// The simulated primary ad SDK on its own: loads, banner views, full-screen shows and their
// events, all following the device profile and all on the real clock.
#include "ads_fixture.h"

namespace {

using namespace platform::ads;
using ads_test::kFrame;

// Exercises the simulated SDK without the ad manager on top. A load hands its callback either an
// ad or an error after a delay; showing that ad takes the overlay, which holds one full-screen ad
// at a time, and the ad's events follow in later frames. The installed profile decides what fills,
// fails or throws. Tests therefore run the clock after each load before they touch the ad, and
// compare the events with the overlay and the trace.
class PrimarySdkTest : public ads_test::AdsEngineTest {
protected:
    struct Loaded {
        std::shared_ptr<InterstitialAd> ad;
        std::optional<AdError> error;
        int calls = 0;
    };
    /// Loads an interstitial and runs until it answered.
    std::shared_ptr<Loaded> loadInterstitial(const std::string& unit = ads_test::kInterstitialUnit) {
        auto out = std::make_shared<Loaded>();
        // The error pointer is null when the load filled. The error is copied out so that tests
        // can read it after the callback has returned.
        primary().loadInterstitial(unit, AdRequest{}, [out](std::shared_ptr<InterstitialAd> ad, const AdError* e) {
            ++out->calls;
            out->ad = ad;
            if (e) out->error = *e;
        });
        // The load delay is 0.5 s, so the answer is there by 0.6.
        run(0.6);
        return out;
    }
};

TEST_F(PrimarySdkTest, ALoadAnswersOnceAfterTheLoadDelayWithAnAdOrTheReason) {
    struct Case {
        const char* name;
        bool network, fill;
        std::vector<std::string> noFill;
        const char* init;
        int code;  // -1: it fills
    };
    // The code tells the reasons apart: 3 for no fill, whether it is the whole network or just
    // this unit, 2 for no connection and 0 for an SDK that did not start.
    const Case cases[] = {
        {"fills", true, true, {}, "ok", -1},
        {"no fill", true, false, {}, "ok", 3},
        {"this unit never fills", true, true, {ads_test::kInterstitialUnit}, "ok", 3},
        {"offline", false, true, {}, "ok", 2},
        {"the SDK did not start", true, true, {}, "fail", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DeviceProfile p;
        p.primaryAds.fill = c.fill;
        p.primaryAds.noFill = c.noFill;
        p.primaryAds.init = c.init;
        install(p);
        engine.device().setNetworkReachable(c.network);
        std::size_t from = mark();
        double asked = now();
        auto out = std::make_shared<Loaded>();
        primary().loadInterstitial(ads_test::kInterstitialUnit, AdRequest{},
                                   [out](std::shared_ptr<InterstitialAd> ad, const AdError* e) {
                                       ++out->calls;
                                       out->ad = ad;
                                       if (e) out->error = *e;
                                   });
        // Failures wait for the load delay as well: nothing at 0.4 s, and the answer, good or bad,
        // by 1.4 s.
        run(0.4);
        EXPECT_EQ(out->calls, 0) << "not before the load delay";
        run(1.0);
        ASSERT_EQ(out->calls, 1);
        if (c.code < 0) {
            EXPECT_TRUE(out->ad);
            EXPECT_FALSE(out->error);
            EXPECT_NEAR(tr().first("ad primary interstitial loaded " + ads_test::kInterstitialUnit, from) - asked, 0.5,
                        kFrame);
        } else {
            EXPECT_FALSE(out->ad);
            ASSERT_TRUE(out->error);
            EXPECT_EQ(out->error->code, c.code);
            // rfind with position 0 tests whether the text starts with the prefix.
            EXPECT_EQ(out->error->toString().rfind("Code: " + std::to_string(c.code) + ", Message: ", 0), 0u);
            EXPECT_EQ(tr().count("ad primary interstitial failed " + ads_test::kInterstitialUnit + " Code: ", from), 1);
        }
        // The space after "load" keeps the "loaded" line out of this count.
        EXPECT_EQ(tr().count("ad primary interstitial load " + ads_test::kInterstitialUnit, from), 1);
        // The next row installs its profile on the same engine, which should be online again by
        // then.
        engine.device().setNetworkReachable(true);
    }
}

TEST_F(PrimarySdkTest, AShownInterstitialOpensNextFrameAndClosesAfterCloseAfterEvenWithTimeFrozen) {
    install({});
    auto l = loadInterstitial();
    ASSERT_TRUE(l->ad);
    std::vector<std::string> events;
    l->ad->opened += [&] { events.push_back("opened"); };
    l->ad->impression += [&] { events.push_back("impression"); };
    l->ad->paid += [&](const AdValue& v) { events.push_back("paid " + std::to_string(v.value) + v.currencyCode); };
    l->ad->closed += [&] { events.push_back("closed"); };
    l->ad->failedToOpen += [&](const AdError&) { events.push_back("failed"); };
    EXPECT_TRUE(l->ad->canShow());
    // Stops game time only. The SDK counts real time, so the events and the close must come all
    // the same.
    engine.setTimeScale(0);
    double shown = now();
    l->ad->show();
    EXPECT_TRUE(events.empty()) << "events never come inside the call";
    ASSERT_TRUE(overlay().showing());
    EXPECT_EQ(overlay().showing()->format, "interstitial");
    EXPECT_EQ(overlay().showing()->unit, ads_test::kInterstitialUnit);
    EXPECT_FALSE(l->ad->canShow()) << "an ad shows once";
    step();
    // One frame brings all three events, in this order. The value and the currency are joined
    // without a space, hence "1500USD".
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1500USD"}));
    // One frame and 2.9 s is still short of the three seconds an ad stays up; the next 0.2 s goes
    // past them.
    run(2.9);
    EXPECT_EQ(events.size(), 3u);
    run(0.2);
    EXPECT_EQ(events.back(), "closed");
    EXPECT_NEAR(tr().first("ad primary interstitial closed") - shown, 3.0, kFrame);
    EXPECT_FALSE(overlay().showing());
}

TEST_F(PrimarySdkTest, AShowFailsToOpenWhenTheProfileSaysSoOrTheScreenIsTakenOrTheAdIsUsed) {
    platform::DeviceProfile p;
    install(p);
    auto a = loadInterstitial();
    auto b = loadInterstitial();
    int failedA = 0, failedB = 0, openedB = 0;
    a->ad->failedToOpen += [&](const AdError&) { ++failedA; };
    b->ad->failedToOpen += [&](const AdError& e) {
        ++failedB;
        EXPECT_NE(e.message.find("already showing"), std::string::npos) << e.message;
    };
    b->ad->opened += [&] { ++openedB; };
    a->ad->show();
    b->ad->show();  // the screen is taken by the first
    step();
    EXPECT_EQ(failedA, 0);
    EXPECT_EQ(failedB, 1);
    EXPECT_EQ(openedB, 0);
    // Lets the first ad close, so that the next failure is due to the used ad and not to a taken
    // screen.
    run(3.1);
    a->ad->show();  // used up
    step();
    EXPECT_EQ(failedA, 1);

    // Changes the live profile without a new install; the next show must already follow it.
    primary().profile().openFails = true;
    auto c = loadInterstitial();
    int failedC = 0, closedC = 0;
    c->ad->failedToOpen += [&](const AdError&) { ++failedC; };
    c->ad->closed += [&] { ++closedC; };
    c->ad->show();
    // Longer than an ad stays up, so a close event sent by mistake after the failure would be
    // counted.
    run(4);
    EXPECT_EQ(failedC, 1);
    EXPECT_EQ(closedC, 0);
    // The three are the second ad on the taken screen, the first ad shown again, and the ad that
    // the profile makes fail.
    EXPECT_EQ(tr().count("ad primary interstitial openfailed"), 3);
}

TEST_F(PrimarySdkTest, TheProfileDecidesCanShowAndWhetherShowAndDestroyRaise) {
    platform::DeviceProfile p;
    p.primaryAds.canShow = false;
    p.primaryAds.raises = {"interstitialShow", "bannerDestroy"};
    install(p);
    // The load still fills: canShow and the raises act on the finished ad, not on its loading.
    auto l = loadInterstitial();
    EXPECT_FALSE(l->ad->canShow());
    EXPECT_EQ(tr().count("ad primary interstitial canshow " + ads_test::kInterstitialUnit + " 0"), 1);
    // show() throws even though canShow() has just said no, so a caller that skips the question
    // must be ready to catch.
    EXPECT_THROW(l->ad->show(), std::runtime_error);
    auto view = primary().createBanner(ads_test::kBannerUnit, AdSize::Banner(), AdPosition::Bottom);
    EXPECT_THROW(view->destroy(), std::runtime_error);
    EXPECT_TRUE(view->destroyed()) << "the view is gone even so";
}

TEST_F(PrimarySdkTest, ARewardedAdPaysItsRewardJustBeforeItClosesUnlessThePlayerLeavesEarly) {
    for (bool earn : {true, false}) {
        SCOPED_TRACE(earn ? "earned" : "left early");
        platform::DeviceProfile p;
        p.primaryAds.earnReward = earn;
        install(p);
        std::shared_ptr<RewardedAd> ad;
        primary().loadRewarded(ads_test::kRewardedUnit, AdRequest{},
                               [&](std::shared_ptr<RewardedAd> a, const AdError*) { ad = a; });
        run(0.6);
        ASSERT_TRUE(ad);
        std::vector<std::string> events;
        ad->closed += [&] { events.push_back("closed"); };
        // The reward comes through the callback given to show(), the close through an event. Both
        // write to one list, so that their order can be compared.
        ad->show([&](const Reward& r) { events.push_back("reward " + r.type); });
        run(3.1);
        if (earn) EXPECT_EQ(events, (std::vector<std::string>{"reward coins", "closed"}));
        else EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    }
}

TEST_F(PrimarySdkTest, AnAppOpenAdReportsPaidImpressionAndClickAfterOpening) {
    platform::DeviceProfile p;
    p.primaryAds.click = true;
    p.primaryAds.paidValue = 2500;
    p.primaryAds.paidCurrency = "EUR";
    install(p);
    std::shared_ptr<AppOpenAd> ad;
    primary().loadAppOpen(ads_test::kAppOpenUnit, AdRequest{},
                          [&](std::shared_ptr<AppOpenAd> a, const AdError*) { ad = a; });
    // The callback writes to the local pointer by reference, so the load has to answer while this
    // scope is still alive.
    run(0.6);
    ASSERT_TRUE(ad);
    ASSERT_TRUE(ad->responseInfo());
    EXPECT_FALSE(ad->responseInfo()->toString().empty());
    std::vector<std::string> events;
    ad->opened += [&] { events.push_back("opened"); };
    ad->impression += [&] { events.push_back("impression"); };
    ad->paid += [&](const AdValue& v) { events.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode); };
    ad->clicked += [&] { events.push_back("clicked"); };
    ad->show();
    step();
    // The click comes last, and only because the profile asks for one. Value and currency come
    // from the profile too.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 2500 EUR", "clicked"}));
}

TEST_F(PrimarySdkTest, BannerViewsLoadShowHideRefreshAndDestroy) {
    platform::DeviceProfile p;
    p.primaryAds.bannerRefresh = 10;
    install(p);
    auto view = primary().createBanner(ads_test::kBannerUnit, AdSize::SmartBanner(), AdPosition::BottomLeft);
    EXPECT_EQ(tr().count("ad primary banner create " + ads_test::kBannerUnit + " smart bottomLeft"), 1);
    int loads = 0;
    view->loaded += [&] { ++loads; };
    view->load(AdRequest{});
    EXPECT_FALSE(view->visible()) << "nothing to show before the ad arrives";
    EXPECT_TRUE(overlay().visibleBanners().empty());
    run(0.6);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(view->visible()) << "a new view shows its ad unless it was hidden";
    ASSERT_EQ(overlay().visibleBanners().size(), 1u);
    view->hide();
    EXPECT_FALSE(view->visible());
    EXPECT_TRUE(overlay().visibleBanners().empty());
    // The first load ends at 0.5 s, the refresh asks at 10.5 and its ad is there at 11.0. The
    // clock stands at 0.6 before this run and at 11.1 after it, so exactly one refresh is done.
    run(10.5);  // the refresh asks 10 s after the load, and loads in 0.5 s
    EXPECT_EQ(loads, 2) << "every refresh raises the loaded event again";
    EXPECT_FALSE(view->visible()) << "and leaves the visibility alone";
    // Shown again first, so that the view is invisible afterwards because it was destroyed and not
    // because of the earlier hide.
    view->show();
    view->destroy();
    EXPECT_FALSE(view->visible());
    // More than a full refresh, 10 s of waiting and 0.5 s of loading, so a timer left running
    // would be noticed.
    run(11);
    EXPECT_EQ(loads, 2) << "a destroyed view loads no more";
}

TEST_F(PrimarySdkTest, RunOnMainThreadWaitsForTheNextFrameEvenWhenAskedFromAnUpdate) {
    install({});
    struct Asker : platform::Script {
        std::vector<unsigned long>* ranIn = nullptr;
        unsigned long askedIn = 0;
        void update() override {
            // The frame number doubles as the "already asked" mark: 0 means not yet, so later
            // updates ask nothing more.
            if (askedIn) return;
            askedIn = engine().time().frameCount();
            // Copied to a local, so that the waiting task holds the list's address and not the
            // script itself.
            auto* out = ranIn;
            PrimarySdk::current().runOnMainThread(
                [out] { out->push_back(platform::Engine::current().time().frameCount()); });
        }
    };
    std::vector<unsigned long> ranIn;
    auto* asker = make("Asker").addScript<Asker>();
    // Set before a frame runs, so the first update already finds the list.
    asker->ranIn = &ranIn;
    run(0.1);
    ASSERT_EQ(ranIn.size(), 1u);
    // A task run in the frame that queued it would give askedIn itself; exactly one more is
    // required.
    EXPECT_EQ(ranIn[0], asker->askedIn + 1);
}

TEST_F(PrimarySdkTest, OnTheDesktopAFullScreenAdStaysUntilThePlayerClosesIt) {
    install({});
    overlay().manualClose = true;
    auto l = loadInterstitial();
    int closed = 0;
    l->ad->closed += [&] { ++closed; };
    l->ad->show();
    // Far beyond the three seconds after which an ad would otherwise close by itself.
    run(10);
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(overlay().showing());
    overlay().close();
    // The closed event is raised inside close(), with no frame in between, unlike the events that
    // follow a show.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(overlay().showing());
}

TEST_F(PrimarySdkTest, InitialisationCompletesOnceWithTheProfilesStatus) {
    for (const char* init : {"ok", "fail"}) {
        SCOPED_TRACE(init);
        platform::DeviceProfile p;
        p.primaryAds.init = init;
        install(p);
        int calls = 0;
        bool ok = false;
        primary().initialize([&](const InitializationStatus& s) {
            ++calls;
            ok = s.ok;
        });
        // The two runs put the start-up delay between 0.2 and 0.4 s: no answer after the first,
        // one after the second.
        run(0.2);
        EXPECT_EQ(calls, 0);
        run(0.2);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(ok, std::string(init) == "ok");
        // A failed start calls back as well, but the SDK does not count as initialised; the
        // callback alone does not mean success.
        EXPECT_EQ(primary().initialized(), ok);
    }
}

}  // namespace

// Rewarded ads with their two fallbacks, the app-open ad and the resume rule, and RateUs.
#include "ads_fixture.h"

namespace {

using namespace platform::ads;

// Both callbacks add to counters that last for the whole test, so repeated calls to ask
// accumulate. A test can therefore tell a callback that ran twice from one that ran once, and a
// sum of 0 means that neither ran.
class RewardedTest : public ads_test::ManagerTest {
protected:
    int successes = 0, failures = 0;
    void ask(MobAdsNetwork& m) {
        m.ShowRewardedAd([this] { ++successes; }, [this] { ++failures; });
    }
};

TEST_F(RewardedTest, WithThePrimaryAdLoadedTheAdShowsTheRewardRunsSuccessAndTheCloseLoadsTheNext) {
    MobAdsNetwork& m = makeManager();
    startAndLoad();
    ASSERT_TRUE(m.isRewardedAdLoaded);
    // Keeps hold of the first ad because the manager lets go of it on close. Without this there
    // would be nothing to ask about destroyed(), and nothing to compare the next ad with.
    auto first = m.rewardedAd;
    std::size_t from = mark();
    ask(m);
    step();
    EXPECT_TRUE(m.isAdRunning);
    EXPECT_EQ(tr().count("log Rewarded opened.", from), 1);
    run(3.1);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(tr().count("log Rewarded ad full screen content closed.", from), 1);
    EXPECT_FALSE(m.isAdRunning);
    EXPECT_TRUE(m.isAdClosed);
    EXPECT_TRUE(first->destroyed());
    // The flag stays true while rewardedAd is empty, so it does not tell whether an ad is at hand;
    // the pointer does. The next test depends on this gap.
    EXPECT_TRUE(m.isRewardedAdLoaded) << "showing and closing leave the flag as it was";
    run(0.6);
    EXPECT_TRUE(m.rewardedAd && m.rewardedAd != first);
}

TEST_F(RewardedTest, ClosingWithoutEarningTheRewardRunsNeitherAction) {
    platform::DeviceProfile p = ads_test::consented();
    p.primaryAds.earnReward = false;
    MobAdsNetwork& m = makeManager(p);
    startAndLoad();
    ask(m);
    run(3.2);
    EXPECT_EQ(successes + failures, 0);
}

TEST_F(RewardedTest, RightAfterACloseWhileTheNextAdLoadsNothingHappens) {
    MobAdsNetwork& m = makeManager();
    startAndLoad();
    ask(m);
    // The wait has to end inside a narrow window: the ad closes about 3 s after it is shown and
    // the next load answers roughly half a second later. With a longer wait an ad would be present
    // again and the first assertion below would fail.
    run(3.05);  // closed; the next one is loading
    ASSERT_FALSE(m.rewardedAd);
    ASSERT_TRUE(m.isRewardedAdLoaded);
    std::size_t from = mark();
    // With the flag true and no ad held, the request ends without a show, a fallback or a new
    // load. The fallback to the second network belongs to the case where the flag is false, as in
    // the next test.
    ask(m);
    run(0.1);
    EXPECT_EQ(successes, 1) << "only the first show paid";
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(tr().count(" show ", from), 0);
    EXPECT_EQ(tr().count("ad primary rewarded load", from), 0);
}

TEST_F(RewardedTest, WithNothingLoadedTheSecondNetworkShowsAndCompletionRunsSuccessEvenWhenSkipped) {
    platform::DeviceProfile p = ads_test::consented();
    // Refusing to fill the primary unit keeps isRewardedAdLoaded false, and that sends the request
    // on to the second network.
    p.primaryAds.noFill = {ads_test::kRewardedUnit};
    // A skipped show still pays: success hangs on the show completing, not on its completion
    // state. The primary network differs, since closing its ad unearned runs neither action.
    p.secondAds.completion = "skipped";
    MobAdsNetwork& m = makeManager(p);
    startAndLoad();
    ASSERT_FALSE(m.isRewardedAdLoaded);
    std::size_t from = mark();
    ask(m);
    EXPECT_TRUE(m.isAdClosed) << "raised before the second network shows";
    EXPECT_EQ(tr().count("ad second rewarded show Rewarded_Android", from), 1);
    run(3.1);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(tr().count("ad second rewarded load Rewarded_Android", from), 1) << "the placement is loaded again";
}

TEST_F(RewardedTest, WithNothingAnywhereFailRunsAtOnceAndBothNetworksLoad) {
    platform::DeviceProfile p = ads_test::consented();
    p.primaryAds.noFill = {ads_test::kRewardedUnit};
    p.secondAds.supported = false;
    MobAdsNetwork& m = makeManager(p);
    startAndLoad();
    std::size_t from = mark();
    // The fail action runs inside this call, as no frame is stepped before the checks. The same
    // call asks both networks for an ad, and the second network's load is requested although the
    // device is not supported there.
    ask(m);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(tr().count("ad primary rewarded load " + ads_test::kRewardedUnit, from), 1);
    EXPECT_EQ(tr().count("ad second rewarded load Rewarded_Android", from), 1);
}

TEST_F(RewardedTest, TheSecondNetworksLaterCallbacksRunTheLatestActions) {
    platform::DeviceProfile p = ads_test::consented();
    p.primaryAds.noFill = {ads_test::kRewardedUnit};
    p.secondAds.showFails = true;
    MobAdsNetwork& m = makeManager(p);
    startAndLoad();
    // Counts either action of the first request, so 0 means that neither ran. The manager holds
    // one pair of actions: two shows fail and both reach the newer pair, giving 2 failures, and
    // the repeated show below brings them to 3.
    int older = 0;
    m.ShowRewardedAd([&] { ++older; }, [&] { ++older; });
    ask(m);  // replaces the actions before the first show's failure arrives
    run(0.1);
    EXPECT_EQ(older, 0);
    EXPECT_EQ(failures, 2) << "both show failures run the latest fail action";
    EXPECT_FALSE(m.isAdRunning);
    m.ShowOrbiRewarded();  // repeats the latest request's actions
    run(0.1);
    EXPECT_EQ(failures, 3);
}

TEST_F(RewardedTest, ShowRewardedAdWithoutActionsShowsTheAdOrLoadsOne) {
    MobAdsNetwork& m = makeManager();
    startAndLoad();
    std::size_t from = mark();
    // This overload reaches the SDK within the call, so the show line is checked without stepping
    // a frame.
    m.ShowRewardedAd();
    EXPECT_EQ(tr().count("ad primary rewarded show " + ads_test::kRewardedUnit, from), 1);
    run(3.1);  // closed; the close handler asked for the next one, which is still loading
    ASSERT_FALSE(m.rewardedAd);
    // Marking again here leaves out the load that the close handler has already asked for. The one
    // load counted below therefore comes from the call itself, whereas the overload with actions
    // asks for none in the same state.
    from = mark();
    m.ShowRewardedAd();
    EXPECT_EQ(tr().count("ad primary rewarded load", from), 1) << "no ad to show: one is asked for";
    EXPECT_EQ(tr().count(" show ", from), 0);
}

TEST_F(RewardedTest, AnErrorRaisedWhileShowingIsCaughtAndLogged) {
    platform::DeviceProfile p = ads_test::consented();
    p.primaryAds.raises = {"rewardedShow"};
    MobAdsNetwork& m = makeManager(p);
    startAndLoad();
    // If the error escaped from the manager it would end the test here. It is turned into a log
    // line instead, and the caller hears nothing, neither success nor failure.
    ask(m);
    EXPECT_EQ(tr().count("log The rewarded ad could not be shown."), 1);
    EXPECT_EQ(successes + failures, 0);
}

class AppOpenTest : public ads_test::ManagerTest {
protected:
    // Stands for one return to the game. A frame is stepped after each queued change so that the
    // manager handles the two in order, one at a time.
    void resume() {
        engine.queueFocus(true);
        step();
        engine.queueFocus(false);
        step();
    }
    int appOpenShows(std::size_t from) { return tr().count("log Showing app open ad.", from); }
};

TEST_F(AppOpenTest, WithoutAppOpenRequiredAReturnNeverShowsOneThoughOneIsLoaded) {
    MobAdsNetwork& m = makeManager();
    startAndLoad();
    ASSERT_TRUE(m.appOpenAd);
    std::size_t from = mark();
    // Two returns are made because a first one can be spent on clearing isAdClosed, as the next
    // test shows. That no "not ready" line appears means the manager stops before it looks at
    // whether an ad is loaded.
    resume();
    resume();
    EXPECT_EQ(appOpenShows(from), 0);
    EXPECT_EQ(tr().count("not ready", from), 0);
}

TEST_F(AppOpenTest, TheFirstReturnAfterAnInterstitialClosedShowsNoneAndTheNextOneDoes) {
    MobAdsNetwork& m = makeManager();
    m.AppOpenRequired = true;
    startAndLoad();
    laterLoadingScreen();
    m.ShowInterstitial();
    run(5.2);  // shown at 2 s, closed at 5 s
    ASSERT_TRUE(m.isAdClosed);
    std::size_t from = mark();
    // isAdClosed works once: the return that finds it set clears it and shows no ad, so the player
    // does not go from one ad straight into another. The second return finds it clear and shows
    // the ad.
    resume();
    EXPECT_FALSE(m.isAdClosed);
    EXPECT_EQ(appOpenShows(from), 0);
    resume();
    EXPECT_EQ(appOpenShows(from), 1);
    step();
    EXPECT_TRUE(m.isAppOpenRunning);
    const char* logged[] = {"log App open ad full screen content opened.", "log App open ad recorded an impression.",
                            "log App open ad paid 1500 USD."};
    for (const char* line : logged) EXPECT_EQ(tr().count(line, from), 1) << line;
    resume();  // while it is up: nothing more
    EXPECT_EQ(appOpenShows(from), 1);
    run(3.1);
    EXPECT_FALSE(m.isAppOpenRunning);
    EXPECT_EQ(tr().count("log App open ad full screen content closed.", from), 1);
    EXPECT_EQ(tr().count("log Loading the app open ad.", from), 1) << "the next one loads";
}

TEST_F(AppOpenTest, AReturnWhileAFullScreenAdIsUpShowsNone) {
    MobAdsNetwork& m = makeManager();
    m.AppOpenRequired = true;
    startAndLoad();
    // A rewarded ad that is up blocks the app-open ad through isAdRunning. The check comes before
    // the one for readiness, so nothing is logged about the ad not being ready.
    m.ShowRewardedAd([] {}, [] {});
    step();
    ASSERT_TRUE(m.isAdRunning);
    std::size_t from = mark();
    resume();
    EXPECT_EQ(appOpenShows(from), 0);
    EXPECT_EQ(tr().count("not ready", from), 0);
}

TEST_F(AppOpenTest, AReturnBeforeTheAdHasLoadedSaysItIsNotReady) {
    MobAdsNetwork& m = makeManager();
    m.AppOpenRequired = true;
    run(0.1);
    // One return is enough to reach the readiness check, because no ad has closed yet to set
    // isAdClosed.
    resume();
    EXPECT_EQ(tr().count("log App open ad is not ready yet."), 1);
    EXPECT_EQ(appOpenShows(0), 0);
}

TEST_F(AppOpenTest, LoadAndOpenFailuresAreLoggedAndNotRetried) {
    platform::DeviceProfile p = ads_test::consented();
    p.primaryAds.noFill = {ads_test::kAppOpenUnit};
    MobAdsNetwork& m = makeManager(p);
    m.AppOpenRequired = true;
    startAndLoad();
    EXPECT_EQ(tr().count("error app open ad failed to load an ad with error : Code: 3, Message: No fill."), 1);
    run(5);
    // Counted over the whole trace, so the start-up load is the single one even after 5 s. The
    // second network, by contrast, tries a failed load again after 1 s.
    EXPECT_EQ(tr().count("ad primary appopen load"), 1);

    // The open failure can be reached only with an ad in hand, so the running SDK is switched to
    // fill again before the new load and to fail at opening instead.
    PrimarySdk::of(engine).profile().noFill.clear();
    PrimarySdk::of(engine).profile().openFails = true;
    m.LoadAppOpenAd();
    run(0.6);
    resume();
    step();
    EXPECT_EQ(tr().count("error App open ad failed to open full screen content with error : Code: 4"), 1);
    EXPECT_FALSE(m.isAppOpenRunning);
}

TEST_F(AppOpenTest, TheLoadedLineCarriesTheResponseInformationOrNothing) {
    for (bool info : {true, false}) {
        SCOPED_TRACE(info ? "with" : "without");
        platform::DeviceProfile p = ads_test::consented();
        p.primaryAds.responseInfo = info;
        MobAdsNetwork& m = makeManager(p);
        std::size_t from = mark();
        startAndLoad();
        auto lines = tr().matching("log App open ad loaded with response : ", from);
        ASSERT_EQ(lines.size(), 1u);
        // The text searched for above ends in the separator, so find cannot miss here. Adding 3
        // steps over " : " and leaves the response text, which is empty when the profile gives no
        // information.
        std::string tail = lines[0].substr(lines[0].find(" : ") + 3);
        if (info) EXPECT_EQ(tail, m.appOpenAd->responseInfo()->toString());
        else EXPECT_EQ(tail, "");
        // The manager of this pass has to go before the next pass makes its own, because a manager
        // that finds another one running removes itself.
        m.gameObject().destroy();
        step();
    }
}

TEST_F(AppOpenTest, AClickIsLogged) {
    platform::DeviceProfile p = ads_test::consented();
    p.primaryAds.click = true;
    MobAdsNetwork& m = makeManager(p);
    startAndLoad();
    // Called directly, since AppOpenRequired is off here and a return to the game would show
    // nothing.
    m.ShowAppOpenAd();
    step();
    EXPECT_EQ(tr().count("log App open ad was clicked."), 1);
}

TEST_F(AppOpenTest, RateUsOpensTheStorePageOfThePackageNameEvenWhenEmpty) {
    MobAdsNetwork& m = makeManager();
    engine.parentalGate().autoAnswer = "pass";  // the grown-up answers the gate each time
    m.RateUs();
    m.PackageName = "com.example.slime";
    m.RateUs();
    EXPECT_EQ(tr().count("gate passed"), 2);
    auto urls = tr().matching(" url ");
    ASSERT_EQ(urls.size(), 2u);
    // The 5 skips " url " itself, leaving the address alone. An empty package name does not stop
    // the page from opening; the address just ends after "id=".
    EXPECT_EQ(urls[0].substr(urls[0].find(" url ") + 5), "market://details?id=");
    EXPECT_EQ(urls[1].substr(urls[1].find(" url ") + 5), "market://details?id=com.example.slime");
}

}  // namespace

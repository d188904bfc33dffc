// Interstitial slots, the "ad coming" panel and the second network's fallback.
#include "ads_fixture.h"

namespace {

using namespace platform::ads;
using ads_test::kFrame;

// Follows an interstitial request through the ad manager: the panel goes up at once, and two
// seconds of game time later the first ready source shows, from three slots and then a second
// network. The ad's close or failure takes the panel down, and a used source is loaded again. A
// test makes the manager, lets it start and load, moves on to a later loading screen, sets a mark
// and then asks. That order matters, because on the first loading screen a request shows neither
// panel nor ad.
class InterstitialsTest : public ads_test::ManagerTest {
protected:
    /// Gives each slot its own ad unit, so a profile can starve one of them.
    void ownUnits(MobAdsNetwork& m) {
        // Call this between makeManager and startAndLoad: the first loads must already ask for
        // these names, or a profile's noFill list would not match them.
        m.Admob_Interstitial1 = "unit/1";
        m.Admob_Interstitial2 = "unit/2";
        m.Admob_Interstitial3 = "unit/3";
    }
};

TEST_F(InterstitialsTest, TheFirstLoadingScreenAfterLaunchShowsNoPanelAndNoAdEvenWithAllSlotsLoaded) {
    MobAdsNetwork& m = makeManager();
    startAndLoad();
    *LoadingMenuScene::PreviousSceneName = "MainMenu";
    std::size_t from = mark();
    m.ShowInterstitial();
    // Goes past the two-second delay, so an ad that was merely late would be caught too.
    run(3);
    EXPECT_FALSE(panelOn());
    EXPECT_EQ(tr().count("ad primary interstitial show", from), 0);
    EXPECT_TRUE(m.isAdLoad) << "the flag is still brought up to date";
}

TEST_F(InterstitialsTest, ALaterLoadingScreenShowsThePanelThenSlot1TwoSecondsLaterAndTheCloseReloadsIt) {
    MobAdsNetwork& m = makeManager();
    startAndLoad();
    laterLoadingScreen();
    // Keeps hold of the ad now in slot 1, so that it can still be asked whether it was used and
    // destroyed once the manager has moved on to a new one.
    auto shown = m.interstitial1;
    double asked = now();
    std::size_t from = mark();
    m.ShowInterstitial();
    EXPECT_TRUE(panelOn());
    // 1.9 s and then 0.2 s put the two-second delay between them: nothing at 1.9, the ad by 2.1.
    run(1.9);
    EXPECT_EQ(tr().count("ad primary interstitial show", from), 0);
    run(0.2);
    EXPECT_NEAR(tr().first("ad primary interstitial show " + ads_test::kInterstitialUnit, from) - asked, 2.0, kFrame);
    EXPECT_TRUE(shown->used());
    EXPECT_TRUE(m.isAdRunning);
    EXPECT_TRUE(panelOn()) << "the panel stays while the ad is up";
    EXPECT_EQ(tr().count("log Interstitial opened.", from), 1);
    // The ad opens at about 2 s and stays for 3, so it closes at about 5; this run ends at 5.1.
    run(3);
    EXPECT_EQ(tr().count("log Interstitial ad1 full screen content closed.", from), 1);
    EXPECT_FALSE(panelOn());
    EXPECT_FALSE(m.isAdRunning);
    EXPECT_TRUE(m.isAdClosed);
    EXPECT_TRUE(shown->destroyed());
    EXPECT_NE(m.interstitial1, shown);
    // The reload asked for at the close takes 0.5 s, to about 5.5, and this run ends at 5.7.
    run(0.6);
    ASSERT_TRUE(m.interstitial1) << "slot 1 loaded again";
    EXPECT_TRUE(m.isAdLoad);
}

TEST_F(InterstitialsTest, TheFirstReadySourceShowsInTheOrderSlot1Slot2Slot3SecondNetwork) {
    struct Case {
        std::vector<std::string> noFill;
        const char* shows;
    };
    const Case cases[] = {
        {{}, "ad primary interstitial show unit/1"},
        {{"unit/1"}, "ad primary interstitial show unit/2"},
        {{"unit/1", "unit/2"}, "ad primary interstitial show unit/3"},
        {{"unit/1", "unit/2", "unit/3"}, "ad second interstitial show Interstitial_Android"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        platform::DeviceProfile p = ads_test::consented();
        p.primaryAds.noFill = c.noFill;
        MobAdsNetwork& m = makeManager(p);
        ownUnits(m);
        startAndLoad();
        laterLoadingScreen();
        std::size_t from = mark();
        m.ShowInterstitial();
        // Just past the delay, and well before the shown ad closes at about 5 s. The close loads
        // its slot again, so the zero load counts below hold only if they are read now.
        run(2.05);
        EXPECT_EQ(tr().count(c.shows, from), 1);
        // The text fits the show lines of both networks, so a second source asked after the first
        // would make this 2.
        EXPECT_EQ(tr().count(" show ", from), 1) << "one source only";
        // With all three units starved, the second network shows and the three slots are requested
        // again. In this case isAdClosed is already true while that ad is still on screen, so it
        // does not say that the ad has ended.
        bool fellBack = c.noFill.size() == 3;
        // Slots are requested afresh only when none was ready.
        for (const char* unit : {"unit/1", "unit/2", "unit/3"})
            EXPECT_EQ(tr().count(std::string("ad primary interstitial load ") + unit, from), fellBack ? 1 : 0) << unit;
        if (fellBack) {
            EXPECT_TRUE(m.isAdClosed) << "raised before the second network shows";
        }
        run(3.5);
        EXPECT_FALSE(panelOn()) << "off when the ad is done";
        // The manager is destroyed and a frame run before the next row makes its own, so that two
        // of them do not answer the same request.
        m.gameObject().destroy();
        step();
    }
}

TEST_F(InterstitialsTest, TheSecondNetworksCompletionSkippedOrNotTakesThePanelDownAndReloadsThePlacement) {
    for (const char* completion : {"completed", "skipped"}) {
        SCOPED_TRACE(completion);
        platform::DeviceProfile p = ads_test::consented();
        // Nothing fills on the first network, so the request has to fall through to the second.
        p.primaryAds.fill = false;
        p.secondAds.completion = completion;
        MobAdsNetwork& m = makeManager(p);
        startAndLoad();
        laterLoadingScreen();
        std::size_t from = mark();
        m.ShowInterstitial();
        run(2.1);
        EXPECT_TRUE(m.isAdRunning);
        EXPECT_TRUE(panelOn());
        // 2.1 + 3.1 = 5.2 s, past the end of an ad that began at 2 s.
        run(3.1);
        EXPECT_EQ(tr().count("log OrbiAds OnOrbiAdsShowComplete", from), 1);
        EXPECT_FALSE(panelOn());
        EXPECT_FALSE(m.isAdRunning);
        EXPECT_TRUE(m.isAdClosed);
        EXPECT_EQ(tr().count("ad second interstitial load Interstitial_Android", from), 1);
        m.gameObject().destroy();
        step();
    }
}

TEST_F(InterstitialsTest, NoReadySourceAndNoSecondNetworkShowsThePanelForTwoSecondsThenRequestsEverything) {
    platform::DeviceProfile p = ads_test::consented();
    p.secondAds.supported = false;
    MobAdsNetwork& m = makeManager(p);
    startAndLoad();
    m.interstitial1->destroy();  // used up elsewhere: nothing can show, but isAdLoad is still true
    m.interstitial2->destroy();
    m.interstitial3->destroy();
    ASSERT_TRUE(m.isAdLoad);
    laterLoadingScreen();
    std::size_t from = mark();
    m.ShowInterstitial();
    EXPECT_TRUE(panelOn());
    run(2.05);
    EXPECT_FALSE(panelOn());
    EXPECT_FALSE(m.isAdLoad);
    // The placement is asked for even though this network is not supported; the request goes out
    // without a check first.
    EXPECT_EQ(tr().count("ad second interstitial load Interstitial_Android", from), 1);
    // This text would also fit the "loaded" lines, but those come 0.5 s after a request. At 2.05 s
    // the trace holds the requests alone, one for each slot.
    EXPECT_EQ(tr().count("ad primary interstitial load", from), 3);
}

TEST_F(InterstitialsTest, OfflineTheFlagDropsAndThePanelGoesOffWhateverTheSlotsHold) {
    MobAdsNetwork& m = makeManager();
    startAndLoad();
    laterLoadingScreen();
    // Raised by hand, so the check below shows that the call takes the panel down and not just
    // that it never went up.
    panelObject->setActive(true);
    engine.device().setNetworkReachable(false);
    std::size_t from = mark();
    m.ShowInterstitial();
    EXPECT_FALSE(m.isAdLoad);
    EXPECT_FALSE(panelOn());
    run(3);
    EXPECT_EQ(tr().count(" show ", from), 0);
}

TEST_F(InterstitialsTest, AnAdThatFailsToOpenSwitchesThePanelOff) {
    platform::DeviceProfile p = ads_test::consented();
    p.primaryAds.openFails = true;
    MobAdsNetwork& m = makeManager(p);
    startAndLoad();
    laterLoadingScreen();
    // Set by hand: the flag has to be true beforehand for the check to show that the failure
    // clears it.
    m.isAdRunning = true;
    std::size_t from = mark();
    m.ShowInterstitial();
    run(2.1);
    EXPECT_EQ(tr().count("error Interstitial failed with error : Code: 4, Message: ", from), 1);
    EXPECT_FALSE(m.isAdRunning);
    EXPECT_FALSE(panelOn()) << "no close will come to take it down";
}

TEST_F(InterstitialsTest, AnErrorRaisedWhileShowingIsCaughtLoggedAndTakesThePanelDown) {
    platform::DeviceProfile p = ads_test::consented();
    // Here show() itself throws, so the manager cannot wait for an event to take the panel down;
    // it has to do so where it catches the error.
    p.primaryAds.raises = {"interstitialShow"};
    MobAdsNetwork& m = makeManager(p);
    startAndLoad();
    laterLoadingScreen();
    std::size_t from = mark();
    m.ShowInterstitial();
    run(2.1);
    EXPECT_EQ(tr().count("log The interstitial ad could not be shown.", from), 1);
    EXPECT_FALSE(panelOn());
}

TEST_F(InterstitialsTest, TheDelayIsGameTimeSoAFrozenGameHoldsTheAdBack) {
    MobAdsNetwork& m = makeManager();
    startAndLoad();
    laterLoadingScreen();
    std::size_t from = mark();
    m.ShowInterstitial();
    // No frame has run since the request, so the whole two-second delay is still to come when time
    // starts again. That is why the last run needs 2.05 s.
    engine.setTimeScale(0);
    run(3);
    EXPECT_EQ(tr().count(" show ", from), 0);
    engine.setTimeScale(1);
    run(2.05);
    EXPECT_EQ(tr().count("ad primary interstitial show", from), 1);
}

TEST_F(InterstitialsTest, SecondNetworkLoadFailuresFollowTheirPlacement) {
    platform::DeviceProfile p = ads_test::consented();
    p.secondAds.noFill = {"Interstitial_Android", "Rewarded_Android"};
    // A slow load, so that both failures fall after the first second, when the panel and the flag
    // have been set, and before the sixth.
    p.secondAds.loadDelay = 5;
    MobAdsNetwork& m = makeManager(p);
    int fails = 0;
    m.failAction = [&] { ++fails; };
    run(1.0);
    panelObject->setActive(true);
    m.isAdLoad = true;
    // Marked after the networks have started, so the first load requests are not taken for
    // repeated ones.
    std::size_t from = mark();
    run(5);  // both placements report their failure once
    EXPECT_EQ(tr().count("log OrbiAds OnOrbiAdsFailedToLoad", from), 2);
    EXPECT_EQ(fails, 1) << "the rewarded failure runs the latest fail action";
    EXPECT_FALSE(m.isAdLoad);
    EXPECT_FALSE(panelOn());
    // Loaded again after a pause of 1 s, not at once.
    EXPECT_EQ(tr().count("ad second interstitial load Interstitial_Android", from), 0);
    EXPECT_EQ(tr().count("ad second rewarded load Rewarded_Android", from), 0);
    run(1.1);
    EXPECT_EQ(tr().count("ad second interstitial load Interstitial_Android", from), 1);
    EXPECT_EQ(tr().count("ad second rewarded load Rewarded_Android", from), 1);
}

TEST_F(InterstitialsTest, ShowOrbiInterstitialAsksTheSecondNetworkOnlyWhenItIsInitialised) {
    platform::DeviceProfile p;  // the consent form holds everything back
    MobAdsNetwork& m = makeManager(p);
    std::size_t from = mark();
    m.ShowOrbiInterstitial();
    EXPECT_EQ(tr().count("ad second interstitial show", from), 0);
    // A call that cannot show leaves the flag alone; it goes up only when the second network is
    // really asked.
    EXPECT_FALSE(m.isAdClosed);
    run(5);  // consent given, networks started, placement loaded
    m.ShowOrbiInterstitial();
    EXPECT_EQ(tr().count("ad second interstitial show Interstitial_Android", from), 1);
    // No frame runs after the call, so the flag is raised inside it and not by the ad's end.
    EXPECT_TRUE(m.isAdClosed);
}

}  // namespace

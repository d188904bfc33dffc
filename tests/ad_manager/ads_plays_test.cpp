// End to end: the shipped ad play scripts with their profiles, from launch through two routed
// scene changes in the real scenes.
#include "ads_fixture.h"

namespace {

using ads_test::AdsGame;
using ads_test::kFrame;
using ads_test::TraceView;

// A TraceView keeps a reference to `lines`, so this object has to outlive the view made from it.
struct Played {
    std::unique_ptr<AdsGame> game;
    std::vector<std::string> lines;
};

// Runs the play script and the device profile that share `name`. The profile is loaded first
// because the AdsGame constructor already starts the session, and consent and network state must
// be in place by then.
Played play(const std::string& name) {
    std::string dir = SLIME_PLAYS_DIR;
    auto profile = platform::DeviceProfile::load(dir + "/profiles/" + name + ".json");
    Played p;
    p.game = std::make_unique<AdsGame>(profile, true);
    app::PlayScriptPlayer player(p.game->session());
    player.run(app::loadPlayScript(dir + "/" + name + ".play"));
    p.lines = p.game->engine().trace().lines();
    return p;
}

/// Start of the n-th loading screen (its scripts start one frame after the scene loads).
double loadingScreen(const TraceView& t, int n) {
    long at = -1;
    for (int i = 0; i < n; ++i) at = t.index("scene LoadingMenu", static_cast<std::size_t>(at + 1));
    return at < 0 ? -1 : ads_test::timeOf(t.lines[static_cast<std::size_t>(at)]) + kFrame;
}

// Whatever the ads do, the route must run through: each of these scenes loads exactly once and no
// scene load fails.
void expectPlayable(const TraceView& t) {
    EXPECT_EQ(t.count("scene MainMenu"), 1);
    EXPECT_EQ(t.count("scene SelectionScene"), 1);
    EXPECT_EQ(t.count("scene FirstMakingScene"), 1);
    EXPECT_EQ(t.count("error Scene could not be loaded"), 0);
}

TEST(AdsPlays, FillingEverywhereFirstRun) {
    Played p = play("ads_fill");
    TraceView t{p.lines};
    expectPlayable(t);
    double form = t.first("ad primary consent form show"), callback = t.first("log Pelmo consent updated.");
    // A missing line reads as -1, so this also proves that the form was shown at all.
    ASSERT_GT(form, 0);
    EXPECT_LT(form, callback);
    // Exact equality: the primary network starts at the very trace time of the consent callback,
    // and the menu follows four seconds after it.
    EXPECT_EQ(t.first("ad primary init"), callback);
    EXPECT_NEAR(t.first("scene MainMenu"), callback + 4, kFrame / 2);
    for (const char* size : {" 320x50", " 300x250"})
        EXPECT_GE(t.count("ad primary banner loaded " + ads_test::kBannerUnit + size), 1) << size;
    EXPECT_GE(t.count("ad primary banner show " + ads_test::kBannerUnit + " 320x50"), 3);
    // The shipped game starts the custom banner hidden: it shows only on the two loading screens.
    EXPECT_EQ(t.count("ad primary banner show " + ads_test::kBannerUnit + " 300x250"), 2);
    EXPECT_GT(t.first("ad primary banner show " + ads_test::kBannerUnit + " 300x250"), t.first("scene LoadingMenu"));
    EXPECT_EQ(t.count("ad primary banner hide " + ads_test::kBannerUnit + " 300x250"), 3)
        << "as it loads, then at each full bar";

    double first = loadingScreen(t, 1), second = loadingScreen(t, 2);
    ASSERT_GT(second, first);
    // Trace index of the second loading screen, found by searching from the line after the first.
    std::size_t secondAt = static_cast<std::size_t>(
        t.index("scene LoadingMenu", static_cast<std::size_t>(t.index("scene LoadingMenu")) + 1));
    // The first panel line of the whole trace equals the first one from the second loading screen
    // on, so none came earlier. The next check rules out both being -1.
    EXPECT_EQ(t.first("AdPanal 1"), t.first("AdPanal 1", secondAt)) << "no panel on the first pass";
    EXPECT_NEAR(t.first("active DontDestroyOnLoad/AdsManager/AdPanal 1") - second, 2.8, kFrame);
    // The panel comes 2.8 s into the loading screen and the ad 2 s after the panel, hence 4.8 s.
    EXPECT_NEAR(t.first("ad primary interstitial show " + ads_test::kInterstitialUnit) - second, 4.8, kFrame);
    EXPECT_EQ(t.count("ad primary interstitial show"), 1);
    EXPECT_EQ(t.count("log Interstitial ad1 full screen content closed."), 1) << "slot 1 was the source";
    // The panel belongs to the ad manager, which outlives scene changes, so it can be switched off
    // after the next scene has already loaded.
    EXPECT_GT(t.first("active DontDestroyOnLoad/AdsManager/AdPanal 0"), t.first("scene FirstMakingScene"));
}

TEST(AdsPlays, NoFillAnywhereWithStoredConsent) {
    Played p = play("ads_nofill");
    TraceView t{p.lines};
    expectPlayable(t);
    // With consent already stored there is no form to wait for, so the network starts at time zero
    // and the menu opens at four seconds.
    EXPECT_EQ(t.first("ad primary init"), 0.0);
    EXPECT_NEAR(t.first("scene MainMenu"), 4.0, kFrame / 2);
    EXPECT_EQ(t.count("ad primary banner loaded"), 0);
    EXPECT_GE(t.count("ad primary banner failed"), 2);
    double second = loadingScreen(t, 2);
    EXPECT_NEAR(t.first("active DontDestroyOnLoad/AdsManager/AdPanal 1") - second, 2.8, kFrame);
    // With no primary ad to show, the second network is asked at the same 4.8 s, so the fallback
    // adds no delay.
    EXPECT_NEAR(t.first("ad second interstitial show Interstitial_Android") - second, 4.8, kFrame);
    EXPECT_EQ(t.count("ad primary interstitial show"), 0);
    // The second network's show fails too. The panel still goes on once and off once, so a failed
    // show does not leave it covering the game.
    EXPECT_EQ(t.count("log OrbiAds OnOrbiAdsShowFailure"), 1);
    EXPECT_EQ(t.count("active DontDestroyOnLoad/AdsManager/AdPanal 1"), 1);
    EXPECT_EQ(t.count("active DontDestroyOnLoad/AdsManager/AdPanal 0"), 1);
}

TEST(AdsPlays, OfflineFirstRun) {
    Played p = play("ads_offline");
    TraceView t{p.lines};
    expectPlayable(t);
    double callback = t.first("error Failed to gather consent with error: offline");
    ASSERT_GT(callback, 0);
    // The refused consent is stored at the same moment the error is logged, and the menu still
    // opens four seconds later, so being offline does not block the launch.
    EXPECT_EQ(t.first("prefs Consent 0"), callback);
    EXPECT_NEAR(t.first("scene MainMenu"), callback + 4, kFrame / 2);
    EXPECT_EQ(t.count("ad primary init"), 0);
    EXPECT_EQ(t.count("ad second init"), 0);
    // The standard banner is requested and fails even though neither network was ever started.
    EXPECT_GE(t.count("ad primary banner failed " + ads_test::kBannerUnit + " 320x50 Code: 2"), 1);
    EXPECT_EQ(t.count("AdPanal 1"), 0);
    EXPECT_EQ(t.count("interstitial show"), 0);
}

}  // namespace

// The rhythm of full-screen ads for children: the rule alone, as a table of loading screens, and
// the whole game (plays/all.play, three slimes) with the shipped scene data and with the plain
// rules, where an interstitial comes at every loading screen from the second.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "game/ad_manager/full_screen_ad_rhythm.h"

namespace {

// One step of a case. The screens of a case are in time order, and `slimes` is a running total,
// not the number finished since the last screen.
struct Screen {
    double at;     ///< seconds
    int slimes;    ///< finished so far
    bool adShows;  ///< the screen's ad is allowed (and then shown)
};

struct Case {
    const char* name;
    float gap;
    bool afterSlime;
    std::vector<Screen> screens;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Rhythm : public ::testing::TestWithParam<Case> {};

TEST_P(Rhythm, AllowsTheLoadingScreensItShould) {
    const Case& c = GetParam();
    FullScreenAdRhythm r;
    r.minSecondsBetween = c.gap;
    r.onlyAfterFinishedSlime = c.afterSlime;
    // One rule object goes through the whole list, because each answer depends on the slimes and
    // ads of the screens before it.
    for (const Screen& s : c.screens) {
        bool allowed = r.atLoadingScreen(s.slimes, s.at);
        EXPECT_EQ(allowed, s.adShows) << "the loading screen at " << s.at << " s with " << s.slimes << " slimes";
        // The rule hears of an ad only when one was allowed, and at the ad's own time, so the gap
        // runs from the ad and not from the screen. In the gap-only case the screen at 8 s gives
        // an ad at 12.8 s; 180 s later is 192.8 s, so the screen at 192 s is refused and the one
        // at 193 s allowed.
        if (allowed) r.shown(s.at + 4.8);  // the ad opens 2 s after the panel
    }
}

// One slime is about 110 s: selection (t), making (t+6), decoration (t+50), back to selection
// after the finale (t+115).
INSTANTIATE_TEST_SUITE_P(
    Table, Rhythm,
    ::testing::Values(
        Case{"plain: every screen",
             0,
             false,
             {{8, 0, true}, {14, 0, true}, {58, 0, true}, {122, 1, true}, {131, 1, true}}},
        Case{"first slime: none before it, one at the screen after it",
             180,
             true,
             {{8, 0, false}, {14, 0, false}, {58, 0, false}, {122, 1, true}, {131, 1, false}, {175, 1, false}}},
        Case{"second slime within 180 s of the first ad: none, and the credit does not wait for later",
             180,
             true,
             {{122, 1, true}, {261, 2, false}, {271, 2, false}, {315, 2, false}, {401, 3, true}}},
        Case{"the gap alone: after 180 s, any screen",
             180,
             false,
             {{8, 0, true}, {14, 0, false}, {192, 0, false}, {193, 0, true}}},
        Case{"two slimes before one screen count once", 0, true, {{122, 2, true}, {131, 2, false}, {250, 3, true}}},
        Case{"only after a slime, no gap: one per slime", 0, true, {{122, 1, true}, {131, 1, false}, {261, 2, true}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::string out;
        // GoogleTest accepts only letters, digits and underscores in a parameter name. The cast
        // matters because isalnum is undefined for a negative char.
        for (char ch : n) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        // Names must still differ within their first 60 characters, since GoogleTest rejects
        // duplicates.
        return out.substr(0, 60);
    });

TEST(RhythmElsewhere, AnAdAtNoLoadingScreenWaitsForTheFirstSlimeAndKeepsTheGap) {
    FullScreenAdRhythm r;
    r.minSecondsBetween = 180;
    r.onlyAfterFinishedSlime = true;
    EXPECT_FALSE(r.elsewhere(0, 50));
    EXPECT_TRUE(r.elsewhere(1, 50));
    r.shown(60);
    // The ad at 60 s closes the gap until 240 s: one second earlier is refused and exactly 180 s
    // is enough. The slime count is still 1, so here the same slime can allow a second ad, unlike
    // at loading screens.
    EXPECT_FALSE(r.elsewhere(1, 239));
    EXPECT_TRUE(r.elsewhere(1, 240));
    // A default rule has neither a gap nor a slime condition, so it allows an ad at time zero with
    // nothing finished.
    FullScreenAdRhythm plain;
    EXPECT_TRUE(plain.elsewhere(0, 0));
}

// --- the whole game ------------------------------------------------------------------------------

struct Played {
    std::vector<double> ads;  ///< full-screen ad shows
    std::vector<double> finales;
    std::vector<std::pair<double, std::string>> scenes;
    int panels = 0;
};

// Plays the whole script in the shipped scenes under the named ad rules, then sorts the trace into
// times. Trace lines are read in order, so each list comes out in ascending time, which `cameFrom`
// and the gap checks rely on.
Played playAll(const std::string& adRules) {
    platform::DeviceProfile p;
    p.adRules = adRules;
    ads_test::AdsGame g(p, true);
    g.play("include " + std::string(SLIME_PLAYS_DIR) + "/all.play");
    Played r;
    for (const std::string& l : g.engine().trace().lines()) {
        double t = ads_test::timeOf(l);
        if (l.find(" ad primary interstitial show ") != std::string::npos ||
            l.find(" ad second interstitial show ") != std::string::npos ||
            l.find(" appopen show ") != std::string::npos)
            r.ads.push_back(t);
        if (l.find(" finale ") != std::string::npos) r.finales.push_back(t);
        // " scene " is seven characters long, so the rest of the line is the scene's name.
        if (auto at = l.find(" scene "); at != std::string::npos) r.scenes.push_back({t, l.substr(at + 7)});
        if (l.find("AdPanal 1") != std::string::npos) ++r.panels;
    }
    return r;
}

/// The scene shown before the loading screen that was on at `t`.
std::string cameFrom(const Played& r, double t) {
    // `before` never holds the loading screen itself, and `loading` changes only when a loading
    // screen starts. For SelectionScene, LoadingMenu, FirstMakingScene the answer is
    // SelectionScene, both during the loading screen and after it. It is empty if no loading
    // screen has come by `t`.
    std::string before, loading;
    for (auto& [at, name] : r.scenes) {
        if (at > t) break;
        if (name == "LoadingMenu") loading = before;
        else before = name;
    }
    return loading;
}

TEST(RhythmWholeGame, ShippedThreeSlimesShowAtMostThreeAdsEachAfterAFinishedSlimeAndThreeMinutesApart) {
    Played r = playAll("scene");
    // These two checks stop the test at once, because front() below needs both lists to hold
    // something.
    ASSERT_EQ(r.finales.size(), 3u);
    ASSERT_FALSE(r.ads.empty());
    EXPECT_LE(r.ads.size(), 3u);
    EXPECT_EQ(r.panels, static_cast<int>(r.ads.size())) << "the \"ad coming\" panel only before an ad that comes";
    EXPECT_GT(r.ads.front(), r.finales.front()) << "none before the first finished slime";
    for (std::size_t i = 0; i < r.ads.size(); ++i) {
        EXPECT_EQ(cameFrom(r, r.ads[i]), "RainBowScene") << "the ad at " << r.ads[i] << " s follows the stretch stage";
        if (i > 0) {
            EXPECT_GE(r.ads[i] - r.ads[i - 1], 180.0);
        }
    }
}

TEST(RhythmWholeGame, ThePlainRulesShowAnInterstitialAtEveryLoadingScreenFromTheSecond) {
    Played r = playAll("plain");
    std::vector<double> loadings;
    for (auto& [at, name] : r.scenes)
        if (name == "LoadingMenu") loadings.push_back(at);
    // Both sizes are asserted before the loop, which indexes the two lists side by side.
    ASSERT_EQ(loadings.size(), 10u);
    ASSERT_EQ(r.ads.size(), loadings.size() - 1);
    // The first loading screen has no ad, so screen i pairs with ad i - 1. The extra frame is
    // there because the loading screen's scripts start one frame after the scene line that
    // `loadings` records.
    for (std::size_t i = 1; i < loadings.size(); ++i)
        EXPECT_NEAR(r.ads[i - 1] - loadings[i], 4.8 + ads_test::kFrame, ads_test::kFrame / 2)
            << "loading screen " << i + 1;
}

}  // namespace

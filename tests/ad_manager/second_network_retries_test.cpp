// The second network's loads of a placement form one chain at a time: a failed load is tried
// again after 1 s, then 2, 4 ... up to a minute; a success resets the pause; a load asked for
// while the chain is on its way (a loading screen's failed show) joins it.
#include <map>

#include "ads_fixture.h"

using ads_test::timeOf;

namespace {

class SecondNetworkRetries : public ads_test::ManagerTest {
protected:
    /// Times of the load lines of one placement from line `from` on.
    std::vector<double> loads(const std::string& placement, std::size_t from = 0) {
        std::vector<double> out;
        for (auto& l : tr().matching(" load " + placement, from))
            if (l.find("ad second ") != std::string::npos) out.push_back(timeOf(l));
        return out;
    }
};

platform::DeviceProfile noFill() {
    platform::DeviceProfile p = ads_test::consented();
    p.secondAds.fill = false;
    p.secondAds.loadDelay = 0.5;
    return p;
}

TEST_F(SecondNetworkRetries, AFailedLoadIsTriedAgainAfterAPauseThatDoublesToAMinute) {
    makeManager(noFill());
    run(200);
    auto t = loads("Interstitial_Android");
    ASSERT_GE(t.size(), 9u);
    // Between a load and the next: its 0.5 s, then the pause.
    std::vector<double> pauses;
    for (std::size_t i = 1; i < t.size(); ++i) pauses.push_back(t[i] - t[i - 1] - 0.5);
    const double expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(pauses[i], expected[i], 0.02) << i;
    EXPECT_EQ(tr().count("log OrbiAds OnOrbiAdsFailedToLoad"),
              static_cast<int>(tr().count("ad second interstitial failed") + tr().count("ad second rewarded failed")));
    // The rewarded placement keeps its own chain with the same pauses.
    auto r = loads("Rewarded_Android");
    ASSERT_GE(r.size(), 3u);
    EXPECT_NEAR(r[2] - r[1] - 0.5, 2, 0.02);
}

TEST_F(SecondNetworkRetries, LoadsAskedForWhileTheChainWaitsJoinIt) {
    MobAdsNetwork& m = makeManager(noFill());
    run(5);  // a pause of several seconds is running
    std::size_t before = mark();
    for (int i = 0; i < 5; ++i) m.LoadOrbiInterstitial();
    m.ShowOrbiInterstitial();  // not loaded: the show fails and asks for a load again
    run(0.1);
    EXPECT_EQ(loads("Interstitial_Android", before).size(), 0u);
    EXPECT_EQ(tr().count("log OrbiAds OnOrbiAdsShowFailure", before), 1);
    // Never two loads of one placement out at once.
    run(120);
    auto lines = tr().matching("ad second interstitial ");
    int out = 0;
    for (auto& l : lines) {
        if (l.find(" load Interstitial_Android") != std::string::npos) ++out;
        if (l.find(" failed Interstitial_Android") != std::string::npos ||
            l.find(" loaded Interstitial_Android") != std::string::npos)
            --out;
        EXPECT_LE(out, 1) << l;
    }
}

TEST_F(SecondNetworkRetries, ASuccessResetsThePause) {
    makeManager(noFill());
    run(20);  // failures with pauses 1, 2, 4, 8
    second().profile().fill = true;
    run(20);
    ASSERT_GE(tr().count("log OrbiAds OnOrbiAdsAdLoaded"), 1);
    second().profile().fill = false;
    // The loaded interstitial is shown and must load again: that load fails, the retry comes 1 s later.
    std::size_t before = mark();
    MobAdsNetwork::instance->ShowOrbiInterstitial();
    run(10);
    auto t = loads("Interstitial_Android", before);
    ASSERT_GE(t.size(), 2u);
    EXPECT_NEAR(t[1] - t[0] - 0.5, 1, 0.02);
}

}  // namespace

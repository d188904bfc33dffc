// What the second network reports back to MobAdsNetwork, for both of its placements: a failed load
// or show answers the waiting rewarded caller and loads again; a finished interstitial takes the
// panel down. Loads of one placement form one chain at a time: a failed load is tried again after
// a pause that doubles from 1 s up to a minute, and a load asked for while the chain is on its way
// joins it instead of starting another.
#include "game/ad_manager/mob_ads_network.h"

#include <algorithm>

#include "platform/core/engine.h"

using namespace platform;
using namespace platform::ads;

void MobAdsNetwork::loadOrbi(const std::string& placementId) {
    OrbiLoadChain& chain = orbiChains_[placementId];
    if (chain.busy) return;  // a load is out or a retry is waiting: that one answers
    chain.busy = true;
    SecondSdk::of(engine()).load(placementId, self());
}

void MobAdsNetwork::retryOrbiLater(const std::string& placementId) {
    OrbiLoadChain& chain = orbiChains_[placementId];
    double pause = chain.pause;
    chain.pause = std::min(chain.pause * 2, kOrbiRetryMaxPause);
    chain.busy = true;
    startRoutine(RetryOrbiLoad(placementId, pause));
}

Routine MobAdsNetwork::RetryOrbiLoad(std::string placementId, double seconds) {
    co_await waitRealSeconds(seconds);
    orbiChains_[placementId].busy = false;
    loadOrbi(placementId);
}

void MobAdsNetwork::OnOrbiAdsAdLoaded(const std::string& placementId) {
    orbiChains_[placementId] = OrbiLoadChain{};  // the next failure waits 1 s again
    log("OrbiAds OnOrbiAdsAdLoaded");
}

void MobAdsNetwork::OnOrbiAdsFailedToLoad(const std::string& placementId, LoadError, const std::string&) {
    log("OrbiAds OnOrbiAdsFailedToLoad");
    if (placementId == RewardedPlacementId && failAction) failAction();
    if (placementId == InterstitialPlacementId) {
        isAdLoad = false;
        setPanel(false);
    }
    // Loaded again as always, but after a pause, and by this one chain.
    if (placementId == RewardedPlacementId || placementId == InterstitialPlacementId) retryOrbiLater(placementId);
}

void MobAdsNetwork::OnOrbiAdsShowFailure(const std::string& placementId, ShowError, const std::string&) {
    isAdRunning = false;
    log("OrbiAds OnOrbiAdsShowFailure");
    if (placementId == RewardedPlacementId) {
        if (failAction) failAction();
        LoadOrbiRewarded();
    }
    if (placementId == InterstitialPlacementId) {
        LoadOrbiInterstitial();
        isAdLoad = false;
        setPanel(false);
    }
}

void MobAdsNetwork::OnOrbiAdsShowStart(const std::string&) {
    isAdRunning = true;
    log("OrbiAds OnOrbiAdsShowStart");
}

void MobAdsNetwork::OnOrbiAdsShowClick(const std::string&) { log("OrbiAds OnOrbiAdsShowClick"); }

void MobAdsNetwork::OnOrbiAdsShowComplete(const std::string& placementId, ShowCompletionState) {
    // Skipped counts as completed: the state is not looked at.
    if (placementId == InterstitialPlacementId) {
        LoadOrbiInterstitial();
        setPanel(false);
    } else if (placementId == RewardedPlacementId) {
        if (successAction) successAction();
        LoadOrbiRewarded();
    }
    isAdRunning = false;
    isAdClosed = true;
    log("OrbiAds OnOrbiAdsShowComplete");
}

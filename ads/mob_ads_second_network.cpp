// What the second network reports back to MobAdsNetwork, for both of its placements: a failed load
// or show answers the waiting rewarded caller and loads again; a finished interstitial takes the
// panel down.
#include "ads/mob_ads_network.h"

#include "platform/engine.h"

using namespace platform;
using namespace platform::ads;

void MobAdsNetwork::OnOrbiAdsAdLoaded(const std::string&) { log("OrbiAds OnOrbiAdsAdLoaded"); }

void MobAdsNetwork::OnOrbiAdsFailedToLoad(const std::string& placementId, LoadError, const std::string&) {
    log("OrbiAds OnOrbiAdsFailedToLoad");
    if (placementId == RewardedPlacementId) {
        if (failAction) failAction();
        LoadOrbiRewarded();
    }
    if (placementId == InterstitialPlacementId) {
        isAdLoad = false;
        setPanel(false);
        LoadOrbiInterstitial();
    }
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

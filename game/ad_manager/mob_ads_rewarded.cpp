// The rewarded ad and the app-open ad of MobAdsNetwork. The app-open ad shows when the game comes
// back from the background, unless another ad was just on screen.
#include "game/ad_manager/mob_ads_network.h"

#include <exception>

#include "platform/core/engine.h"

using namespace platform;
using namespace platform::ads;

// --- rewarded ads ---------------------------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    // The old ad is destroyed before the new request goes out, so rewardedAd stays empty until the
    // load callback fills it.
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    PrimarySdk::of(engine()).loadRewarded(
        Admob_Rewarded, adRequest(), whileAlive([this](std::shared_ptr<RewardedAd> ad, const AdError* error) {
            if (ad && !error) {
                log("Rewarded ad loaded with response : ");
                rewardedAd = ad;
                isRewardedAdLoaded = true;
                // Hooked once, when the ad arrives. Closing asks for the next ad and sets
                // isAdClosed, which makes the next return from the background pass without an
                // app-open ad.
                ad->closed += whileAlive([this] {
                    CreateAndLoadRewardedAd();
                    log("Rewarded ad full screen content closed.");
                    isAdRunning = false;
                    isAdClosed = true;
                });
                return;
            }
            isAdRunning = false;
            // error can be null here, when neither an ad nor an error came, so the message then
            // ends in empty text.
            logError("Rewarded ad failed to load an ad with error : " + (error ? error->toString() : ""));
            isRewardedAdLoaded = false;
        }));
}

// These hooks are added at show time, not at load time. isAdRunning goes up when the ad opens and
// down if opening fails; after a normal showing it is the closed hook from CreateAndLoadRewardedAd
// that lowers it.
void MobAdsNetwork::CheckRewardAdStatus(const std::shared_ptr<RewardedAd>& ad) {
    ad->opened += whileAlive([this] {
        isAdRunning = true;
        log("Rewarded opened.");
    });
    ad->failedToOpen += whileAlive([this](const AdError& error) {
        isAdRunning = false;
        logError("Rewarded failed  with error : " + error.toString());
    });
}

// Tries a loaded primary ad first, then the second network, and otherwise answers with failAction
// at once. Both actions are kept as members because the second network answers later, through
// OnOrbiAdsShowComplete or OnOrbiAdsShowFailure, which carry no caller of their own.
void MobAdsNetwork::ShowRewardedAd(std::function<void()> success, std::function<void()> fail) {
    try {
        successAction = std::move(success);
        failAction = std::move(fail);
        SecondSdk& second = SecondSdk::of(engine());
        if (isRewardedAdLoaded) {
            if (rewardedAd) {
                // The closed hook resets rewardedAd; this second reference keeps the ad object
                // alive until show() has returned.
                auto ad = rewardedAd;
                CheckRewardAdStatus(ad);
                if (ad->canShow())
                    ad->show(whileAlive([this](const Reward&) {
                        if (successAction) successAction();
                    }));
            }
        } else if (second.isInitialized()) {
            isAdClosed = true;
            second.show(RewardedPlacementId, self());
        } else {
            // Neither network can show now: the caller hears it before both loads are asked for
            // again.
            if (failAction) failAction();
            CreateAndLoadRewardedAd();
            LoadOrbiRewarded();
        }
    } catch (const std::exception& e) {
        log(e.what());
    }
}

void MobAdsNetwork::ShowRewardedAd() {
    if (!rewardedAd || !rewardedAd->canShow()) {
        CreateAndLoadRewardedAd();
        return;
    }
    try {
        // The reward callback is empty on purpose of this overload: successAction is not called
        // for an ad shown this way.
        rewardedAd->show([](const Reward&) {});
    } catch (const std::exception& e) {
        log(e.what());
    }
}

// The stored actions are copied into the by-value parameters first, so moving them back into the
// same members loses nothing.
void MobAdsNetwork::ShowOrbiRewarded() { ShowRewardedAd(successAction, failAction); }

void MobAdsNetwork::LoadOrbiRewarded() { loadOrbi(RewardedPlacementId); }

// --- app-open ad ----------------------------------------------------------------------------

void MobAdsNetwork::LoadAppOpenAd() {
    if (appOpenAd) {
        appOpenAd->destroy();
        appOpenAd.reset();
    }
    log("Loading the app open ad.");
    PrimarySdk::of(engine()).loadAppOpen(
        AdmobAppOpen, adRequest(), whileAlive([this](std::shared_ptr<AppOpenAd> ad, const AdError* error) {
            if (!ad || error) {
                logError("app open ad failed to load an ad with error : " + (error ? error->toString() : ""));
                return;
            }
            const ResponseInfo* info = ad->responseInfo();
            log("App open ad loaded with response : " + (info ? info->toString() : ""));
            appOpenAd = ad;
            RegisterEventHandlers(ad);
        }));
}

void MobAdsNetwork::RegisterEventHandlers(const std::shared_ptr<AppOpenAd>& ad) {
    ad->paid += whileAlive([](const AdValue& value) {
        log("App open ad paid " + std::to_string(value.value) + " " + value.currencyCode + ".");
    });
    ad->impression += whileAlive([] { log("App open ad recorded an impression."); });
    ad->clicked += whileAlive([] { log("App open ad was clicked."); });
    ad->opened += whileAlive([this] {
        isAppOpenRunning = true;
        log("App open ad full screen content opened.");
    });
    // The next ad is requested as soon as this one closes; LoadAppOpenAd destroys the closed one
    // and clears appOpenAd first.
    ad->closed += whileAlive([this] {
        isAppOpenRunning = false;
        log("App open ad full screen content closed.");
        LoadAppOpenAd();
    });
    ad->failedToOpen += whileAlive([](const AdError& error) {
        logError("App open ad failed to open full screen content with error : " + error.toString());
    });
}

void MobAdsNetwork::ShowAppOpenAd() {
    if (!appOpenAd || !appOpenAd->canShow()) {
        log("App open ad is not ready yet.");
        return;
    }
    log("Showing app open ad.");
    fullScreenAdShown();
    appOpenAd->show();
}

// The order of the tests matters. isAdRunning comes before isAdClosed, so a return under a running
// ad does not use up the flag. After a rewarded ad closes, isAdClosed is true: the first return
// clears it and stops, the second goes on to the remaining tests.
void MobAdsNetwork::onApplicationPause(bool paused) {
    if (!AppOpenRequired) return;
    if (paused) return;
    if (isAdRunning) return;
    if (isAdClosed) {
        isAdClosed = false;
        return;
    }
    if (isAppOpenRunning) return;
    if (!rhythmAllowsOtherAd()) return;  // the children's rhythm: no slime yet, or too soon
    ShowAppOpenAd();
}

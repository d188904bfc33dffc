// The interstitials of MobAdsNetwork: three slots of the primary network, the second network as
// fallback, and the "ad coming" panel that shows for the 2 s before one opens.
#include "game/ad_manager/mob_ads_network.h"

#include <exception>

#include "game/state/game_manager.h"
#include "game/state/loading_route.h"
#include "platform/core/engine.h"

using namespace platform;
using namespace platform::ads;

// Returns the slot's own pointer by reference, so callers can empty or refill it; any number other
// than 1 or 2 means the third slot.
std::shared_ptr<InterstitialAd>& MobAdsNetwork::slotAd(int slot) {
    return slot == 1 ? interstitial1 : slot == 2 ? interstitial2 : interstitial3;
}

bool MobAdsNetwork::slotReady(int slot) {
    auto& ad = slotAd(slot);
    return ad && ad->canShow();
}

void MobAdsNetwork::RequestInterstitial1() { requestSlot(1); }
void MobAdsNetwork::RequestInterstitial2() { requestSlot(2); }
void MobAdsNetwork::RequestInterstitial3() { requestSlot(3); }

// Empties the slot before loading, so slotReady() stays false until an ad arrives, and after a
// failed load too. A failure is not retried here.
void MobAdsNetwork::requestSlot(int slot) {
    auto& ad = slotAd(slot);
    if (ad) {
        ad->destroy();
        ad.reset();
    }
    const std::string& unit = slot == 1 ? Admob_Interstitial1 : slot == 2 ? Admob_Interstitial2 : Admob_Interstitial3;
    PrimarySdk::of(engine()).loadInterstitial(
        unit, adRequest(), whileAlive([this, slot](std::shared_ptr<InterstitialAd> loaded, const AdError* error) {
            std::string digit = std::to_string(slot);
            if (loaded && !error) {
                log("Interstitial ad" + digit + " loaded with response : ");
                slotAd(slot) = loaded;
                isAdLoad = true;
                // The handler carries the slot number, so closing the ad refills the slot it came
                // from.
                loaded->closed += whileAlive([this, slot] { slotClosed(slot); });
                return;
            }
            isAdRunning = false;
            logError("interstitial ad" + digit +
                     " failed to load an ad with error : " + (error ? error->toString() : ""));
            isAdLoad = false;
        }));
}

// Ends one showing: the panel comes down and the same slot starts loading its next ad.
void MobAdsNetwork::slotClosed(int slot) {
    log("Interstitial ad" + std::to_string(slot) + " full screen content closed.");
    isAdLoad = false;
    setPanel(false);
    requestSlot(slot);
    isAdRunning = false;
    isAdClosed = true;
}

// Called just before show(), so both handlers are in place when the ad reports how its opening
// went.
void MobAdsNetwork::CheckinterstitialStatus(const std::shared_ptr<InterstitialAd>& ad) {
    ad->opened += whileAlive([this] {
        isAdRunning = true;
        log("Interstitial opened.");
    });
    ad->failedToOpen += whileAlive([this](const AdError& error) {
        isAdRunning = false;
        logError("Interstitial failed with error : " + error.toString());
        // No close follows a failed open, so nothing else would take the "ad coming" panel
        // down before the next loading screen.
        setPanel(false);
    });
}

void MobAdsNetwork::ShowInterstitial() {
    // Online, with no slot ready and the second network not initialized, neither branch runs and
    // isAdLoad keeps its earlier value.
    if (!engine().device().networkReachable()) isAdLoad = false;
    else if (slotReady(1) || slotReady(2) || slotReady(3) || SecondSdk::of(engine()).isInitialized()) isAdLoad = true;
    // Must come before the main-menu return, because the call also stores the slime count.
    bool inRhythm = rhythmAllowsLoadingScreenAd();  // every loading screen counts, the first one too
    if (*LoadingRoute::PreviousSceneName == "MainMenu") return;
    // Out of the children's rhythm it is as on the first pass: no panel change, no ad.
    if (!inRhythm) return;
    if (isAdLoad) {
        setPanel(true);
        // The panel stays up during the wait; DelayForAd() then checks the slots afresh, since
        // readiness can change meanwhile.
        invoke("DelayForAd", 2);
    } else {
        setPanel(false);
    }
}

// Opens the first ready slot in the order 1, 2, 3: with 1 empty and 2 ready, slot 2 opens and the
// method ends there. Only when no slot is ready does it turn to the second network and then
// request all three slots again.
void MobAdsNetwork::DelayForAd() {
    try {
        for (int slot = 1; slot <= 3; ++slot) {
            if (slotReady(slot)) {
                // A copy, not a reference: it keeps the ad alive through show() even if a handler
                // empties the slot.
                auto ad = slotAd(slot);
                CheckinterstitialStatus(ad);
                fullScreenAdShown();
                ad->show();
                return;
            }
        }
        SecondSdk& second = SecondSdk::of(engine());
        if (second.isInitialized()) {
            isAdClosed = true;
            fullScreenAdShown();
            second.show(InterstitialPlacementId, self());
        } else {
            setPanel(false);
            isAdLoad = false;
            LoadOrbiInterstitial();
        }
        RequestInterstitial1();
        RequestInterstitial2();
        RequestInterstitial3();
    } catch (const std::exception& e) {
        log(e.what());
        setPanel(false);  // the ad did not open; see CheckinterstitialStatus
    }
}

void MobAdsNetwork::LoadOrbiInterstitial() { loadOrbi(InterstitialPlacementId); }

void MobAdsNetwork::ShowOrbiInterstitial() {
    try {
        SecondSdk& second = SecondSdk::of(engine());
        if (second.isInitialized() && rhythmAllowsOtherAd()) {
            isAdClosed = true;
            fullScreenAdShown();
            second.show(InterstitialPlacementId, self());
        }
    } catch (const std::exception& e) {
        log(e.what());
    }
}

void MobAdsNetwork::setPanel(bool on) {
    if (AdPanal) AdPanal->setActive(on);
}

// --- the children's rhythm ----------------------------------------------------------------------

bool MobAdsNetwork::rhythmAllowsLoadingScreenAd() {
    // Copied in at each question, so a changed setting counts from the next request.
    rhythm_.minSecondsBetween = minSecondsBetweenFullScreenAds;
    rhythm_.onlyAfterFinishedSlime = fullScreenAdsOnlyAfterFinishedSlime;
    // Ask once per loading screen: with the after-slime rule on, a second call with the same count
    // returns false.
    return rhythm_.atLoadingScreen(GameManager::Instance()->FinishedSlimeCount, engine().time().realTime());
}

// Leaves the stored slime count alone, so asking here does not use up the next loading screen's
// turn.
bool MobAdsNetwork::rhythmAllowsOtherAd() {
    rhythm_.minSecondsBetween = minSecondsBetweenFullScreenAds;
    rhythm_.onlyAfterFinishedSlime = fullScreenAdsOnlyAfterFinishedSlime;
    return rhythm_.elsewhere(GameManager::Instance()->FinishedSlimeCount, engine().time().realTime());
}

// Takes the same clock as both questions, as the gap is a difference between the two times.
void MobAdsNetwork::fullScreenAdShown() { rhythm_.shown(engine().time().realTime()); }

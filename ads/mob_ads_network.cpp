/*
 * Runs the game's ads on two networks from one object that outlives scene loads. Start-up goes
 * from start() through consent to InitializeAds, whose completion callbacks request the first ads,
 * while a timed move to the main menu runs beside it with or without ads. After that, SDK
 * callbacks drive the work: they store loaded ads, request the next one when an ad closes and
 * update the shared flags. isAdRunning and isAdClosed link the formats, since onApplicationPause
 * reads them to avoid putting an app-open ad on top of, or right after, another full-screen ad.
 */
#include "ads/mob_ads_network.h"

#include <exception>

#include "platform/engine.h"
#include "platform/script_registry.h"
#include "shell/loading_menu_scene.h"

using namespace platform;
using namespace platform::ads;

Ref<MobAdsNetwork> MobAdsNetwork::instance;

// The strings are names of their own, separate from the C++ identifiers. ShowInterstitial also
// refers to "DelayForAd" by string, so a rename has to cover both places.
PLATFORM_SCRIPT(MobAdsNetwork, t) {
    t.field("_consentController", &MobAdsNetwork::_consentController);
    t.field("PackageName", &MobAdsNetwork::PackageName);
    t.field("TestMode", &MobAdsNetwork::TestMode);
    t.field("OrbiIdAndroid", &MobAdsNetwork::OrbiIdAndroid);
    t.field("_gameId", &MobAdsNetwork::_gameId);
    t.field("RewardedPlacementId", &MobAdsNetwork::RewardedPlacementId);
    t.field("InterstitialPlacementId", &MobAdsNetwork::InterstitialPlacementId);
    t.field("_bannerType", &MobAdsNetwork::_bannerType);
    t.field("_bannerPosition", &MobAdsNetwork::_bannerPosition);
    t.field("statusOfBanner", &MobAdsNetwork::statusOfBanner);
    t.field("Admob_Banner", &MobAdsNetwork::Admob_Banner);
    t.field("_customBannerPosition", &MobAdsNetwork::_customBannerPosition);
    t.field("statusOfCustomBanner", &MobAdsNetwork::statusOfCustomBanner);
    t.field("Admob_Custom_Banner", &MobAdsNetwork::Admob_Custom_Banner);
    t.field("Admob_Interstitial1", &MobAdsNetwork::Admob_Interstitial1);
    t.field("Admob_Interstitial2", &MobAdsNetwork::Admob_Interstitial2);
    t.field("Admob_Interstitial3", &MobAdsNetwork::Admob_Interstitial3);
    t.field("Admob_Rewarded", &MobAdsNetwork::Admob_Rewarded);
    t.field("AppOpenRequired", &MobAdsNetwork::AppOpenRequired);
    t.field("AdmobAppOpen", &MobAdsNetwork::AdmobAppOpen);
    t.field("isAdRunning", &MobAdsNetwork::isAdRunning);
    t.field("isAdClosed", &MobAdsNetwork::isAdClosed);
    t.field("isAppOpenRunning", &MobAdsNetwork::isAppOpenRunning);
    t.field("isAdLoad", &MobAdsNetwork::isAdLoad);
    t.field("AdPanal", &MobAdsNetwork::AdPanal);
    t.field("isRewardedAdLoaded", &MobAdsNetwork::isRewardedAdLoaded);

    t.op("InitializeAds", &MobAdsNetwork::InitializeAds);
    t.op("OnInitializationComplete", &MobAdsNetwork::OnInitializationComplete);
    t.op("ShowBanner", &MobAdsNetwork::ShowBanner);
    t.op("HideBanner", &MobAdsNetwork::HideBanner);
    t.op("RemoveBanner", &MobAdsNetwork::RemoveBanner);
    t.op("ShowCustomBanner", &MobAdsNetwork::ShowCustomBanner);
    t.op("HideCustomBanner", &MobAdsNetwork::HideCustomBanner);
    t.op("RequestCustomBanner", &MobAdsNetwork::RequestCustomBanner);
    t.op("ShowInterstitial", &MobAdsNetwork::ShowInterstitial);
    t.op("DelayForAd", &MobAdsNetwork::DelayForAd);
    t.op("LoadOrbiInterstitial", &MobAdsNetwork::LoadOrbiInterstitial);
    t.op("ShowOrbiInterstitial", &MobAdsNetwork::ShowOrbiInterstitial);
    t.op("CreateAndLoadRewardedAd", &MobAdsNetwork::CreateAndLoadRewardedAd);
    // The cast picks the overload without arguments; a bare member pointer would be ambiguous,
    // because ShowRewardedAd also has a form that takes two callbacks.
    t.op("ShowRewardedAd", static_cast<void (MobAdsNetwork::*)()>(&MobAdsNetwork::ShowRewardedAd));
    t.op("ShowOrbiRewarded", &MobAdsNetwork::ShowOrbiRewarded);
    t.op("LoadOrbiRewarded", &MobAdsNetwork::LoadOrbiRewarded);
    t.op("LoadAppOpenAd", &MobAdsNetwork::LoadAppOpenAd);
    t.op("ShowAppOpenAd", &MobAdsNetwork::ShowAppOpenAd);
    t.op("RateUs", &MobAdsNetwork::RateUs);
}

// shared_from_this shares the ownership that already exists instead of starting a second count,
// which would destroy the object twice. It needs a shared_ptr to own the object already, so it
// cannot be used in the constructor.
std::shared_ptr<MobAdsNetwork> MobAdsNetwork::self() {
    return std::static_pointer_cast<MobAdsNetwork>(shared_from_this());
}

// --- start-up, consent and initialisation ---------------------------------------------------

void MobAdsNetwork::awake() {
    engine().dontDestroyOnLoad(gameObject());
    if (instance && instance.get() != this) {
        // The first scene opened again: the running manager stays, this copy goes.
        gameObject().destroy();
        return;
    }
    // Set in awake so that start() can compare against it and leave ad start-up to the one kept
    // manager.
    instance = Ref<MobAdsNetwork>(self());
}

void MobAdsNetwork::start() {
    if (instance.get() != this) return;  // a later copy, destroyed at the end of this frame
    InitializeConsentBasedAds();
}

// Ads can start at two moments: at once, when canRequestAds() already says yes, or after the
// consent round. That round runs in both cases, and adsInitialized_ makes the second InitializeAds
// call do nothing.
void MobAdsNetwork::InitializeConsentBasedAds() {
    if (!_consentController) {
        // Scene data normally names it; the component on our own object is the usual one.
        if (auto* own = gameObject().getScript<ConsentController>())
            _consentController = Ref<ConsentController>(std::static_pointer_cast<ConsentController>(own->shared_from_this()));
    }
    // The game must reach the main menu even without ads, so this branch schedules the move
    // itself. It has to return, because the lines below dereference the controller.
    if (!_consentController) {
        logError("No consent controller: ads stay off");
        startMainMenuRoutine(false);
        return;
    }
    if (_consentController->canRequestAds()) InitializeAds();
    InitializePelmoConsent();
}

void MobAdsNetwork::InitializePelmoConsent() {
    _consentController->gatherConsent(
        whileAlive([this](const std::optional<std::string>& error) { ConsentGathered(error); }));
}

// An error does not by itself turn ads off. The controller is asked again, and a yes still starts
// them; otherwise the move to the main menu is scheduled without ads.
void MobAdsNetwork::ConsentGathered(const std::optional<std::string>& error) {
    if (error) {
        logError("Failed to gather consent with error: " + *error);
        engine().settings().setInt("Consent", 0);
    } else {
        log("Pelmo consent updated.");
    }
    if (_consentController && _consentController->canRequestAds()) InitializeAds();
    else startMainMenuRoutine(false);
}

void MobAdsNetwork::InitializeAds() {
    // Once a run: when the stored status already allowed ads at start, the consent callback must
    // not start both networks and the main-menu wait a second time.
    if (adsInitialized_) return;
    // Raised before either SDK is called, so a callback that leads back here during initialisation
    // finds the guard already closed.
    adsInitialized_ = true;
    PrimarySdk& primary = PrimarySdk::of(engine());
    primary.setEventsOnMainThread(true);
    primary.initialize(whileAlive([this](const InitializationStatus& status) { InitComplete(status); }));
    // Whatever scene data put into _gameId is replaced here, so OrbiIdAndroid is the value to set.
    _gameId = OrbiIdAndroid;
    SecondSdk& second = SecondSdk::of(engine());
    if (!second.isInitialized() && second.isSupported()) second.initialize(_gameId, TestMode, self());
    // Does not wait for either SDK: the menu's four seconds run alongside initialisation, so a
    // slow network cannot hold the player on the splash.
    startMainMenuRoutine(true);
}

// The status is not looked at; the first ad of each format is requested whatever it says. The
// requests are handed to the main thread explicitly, in addition to the event setting made in
// InitializeAds.
void MobAdsNetwork::InitComplete(const InitializationStatus&) {
    PrimarySdk::of(engine()).runOnMainThread(whileAlive([this] {
        RequestBanner();
        RequestCustomBanner();
        RequestInterstitial1();
        RequestInterstitial2();
        RequestInterstitial3();
        CreateAndLoadRewardedAd();
        LoadAppOpenAd();
    }));
}

// The second network's counterpart of InitComplete. It starts one load for each placement, and the
// show and failure callbacks below start the later ones.
void MobAdsNetwork::OnInitializationComplete() {
    LoadOrbiInterstitial();
    LoadOrbiRewarded();
    log("OrbiAds OnInitializationComplete");
}

void MobAdsNetwork::OnInitializationFailed(InitializationError, const std::string&) {
    log("OrbiAds OnInitializationFailed");
}

// The first caller decides. If ads were allowed at start, InitializeAds gets here with true; a
// consent round that then ends in a refusal calls with false and returns at the flag.
void MobAdsNetwork::startMainMenuRoutine(bool withAds) {
    // One move to the main menu a run, whichever way start-up went.
    if (mainMenuScheduled_) return;
    mainMenuScheduled_ = true;
    engine().prepareScene("MainMenu");  // the splash shows meanwhile
    startRoutine(withAds ? LoadMainMenu() : LoadSceneWithoutAds());
}

// PreviousSceneName is written before the load so that the new scene already sees it.
// ShowInterstitial compares it with "MainMenu" and shows nothing while it matches.
Routine MobAdsNetwork::LoadMainMenu() {
    co_await waitRealSeconds(4);
    *LoadingMenuScene::PreviousSceneName = "MainMenu";
    engine().loadScene("MainMenu");
}

// The branch for a start without ads. It takes the same steps and the same four seconds as
// LoadMainMenu, so a change to the timing or the target scene concerns both.
Routine MobAdsNetwork::LoadSceneWithoutAds() {
    co_await waitRealSeconds(4);
    *LoadingMenuScene::PreviousSceneName = "MainMenu";
    engine().loadScene("MainMenu");
}

// --- banners --------------------------------------------------------------------------------

namespace {

/// Lets go of a banner view; a failure of the SDK to destroy it is logged, never thrown on.
void destroyBanner(std::shared_ptr<BannerView>& view) {
    if (!view) return;
    // The caller's pointer is emptied before destroy() runs, so the member is already null if
    // destroy() throws or leads back into this class.
    auto old = std::move(view);
    view.reset();
    try {
        old->destroy();
    } catch (const std::exception& e) {
        log(e.what());
    }
}

}  // namespace

// With no view yet, the recorded wish does the work: the request starts now, and BannerAdLoaded
// reads the status when the ad arrives.
void MobAdsNetwork::ShowBanner() {
    statusOfBanner = BannerStatus::Show;
    if (bannerView) bannerView->show();
    else RequestBanner();
}

void MobAdsNetwork::HideBanner() {
    statusOfBanner = BannerStatus::Hide;
    if (bannerView) bannerView->hide();
}

// The old view goes first, so two standard banners never overlap on screen. The loaded handler is
// attached before load(), or an ad that arrives at once could be missed.
void MobAdsNetwork::RequestBanner() {
    destroyBanner(bannerView);
    // Any type other than SmartBanner gets the standard banner size.
    AdSize size = _bannerType == AdSizes::SmartBanner ? AdSize::SmartBanner() : AdSize::Banner();
    bannerView = PrimarySdk::of(engine()).createBanner(Admob_Banner, size, _bannerPosition);
    bannerView->loaded += whileAlive([this] { BannerAdLoaded(); });
    bannerView->load(AdRequest{});
}

// Settles a wish that changed during loading. If HideBanner ran after the request, the status is
// Hide and the fresh view is hidden here.
void MobAdsNetwork::BannerAdLoaded() {
    if (statusOfBanner == BannerStatus::Hide) {
        if (bannerView) bannerView->hide();
    } else {
        ShowBanner();
    }
}

// The status is left as it was. A later ShowBanner finds no view and requests a new one.
void MobAdsNetwork::RemoveBanner() { destroyBanner(bannerView); }

void MobAdsNetwork::ShowCustomBanner() {
    statusOfCustomBanner = BannerStatus::Show;
    if (customBannerView) customBannerView->show();
    else RequestCustomBanner();
}

void MobAdsNetwork::HideCustomBanner() {
    statusOfCustomBanner = BannerStatus::Hide;
    if (customBannerView) customBannerView->hide();
}

// Follows the same order as RequestBanner but with its own view, unit and status, so the two
// banners can be shown and hidden independently. The size is fixed here.
void MobAdsNetwork::RequestCustomBanner() {
    destroyBanner(customBannerView);
    customBannerView =
        PrimarySdk::of(engine()).createBanner(Admob_Custom_Banner, AdSize::MediumRectangle(), _customBannerPosition);
    customBannerView->loaded += whileAlive([this] { CustomBannerAdLoaded(); });
    customBannerView->load(AdRequest{});
}

void MobAdsNetwork::CustomBannerAdLoaded() {
    if (statusOfCustomBanner == BannerStatus::Hide) {
        if (customBannerView) customBannerView->hide();
    } else {
        ShowCustomBanner();
    }
}

void hideBannerInline() {
    MobAdsNetwork* ads = MobAdsNetwork::instance.get();
    // A scene can run before any manager exists; then there is no banner to hide and no wish is
    // recorded.
    if (!ads) return;
    ads->statusOfBanner = BannerStatus::Hide;
    if (ads->bannerView) ads->bannerView->hide();
}

// --- interstitials --------------------------------------------------------------------------

std::shared_ptr<InterstitialAd>& MobAdsNetwork::slotAd(int slot) {
    // Returns a reference, so callers can store into or reset the member itself. Any number other
    // than 1 or 2 means the third slot.
    return slot == 1 ? interstitial1 : slot == 2 ? interstitial2 : interstitial3;
}

bool MobAdsNetwork::slotReady(int slot) {
    auto& ad = slotAd(slot);
    return ad && ad->canShow();
}

void MobAdsNetwork::RequestInterstitial1() { requestSlot(1); }
void MobAdsNetwork::RequestInterstitial2() { requestSlot(2); }
void MobAdsNetwork::RequestInterstitial3() { requestSlot(3); }

// Empties the slot before loading, so slotReady is false for it until the new ad arrives. The
// callback captures the slot number by value and looks the member up again, because this call has
// long returned by then.
void MobAdsNetwork::requestSlot(int slot) {
    auto& ad = slotAd(slot);
    if (ad) {
        ad->destroy();
        ad.reset();
    }
    const std::string& unit = slot == 1 ? Admob_Interstitial1 : slot == 2 ? Admob_Interstitial2 : Admob_Interstitial3;
    PrimarySdk::of(engine()).loadInterstitial(
        unit, AdRequest{}, whileAlive([this, slot](std::shared_ptr<InterstitialAd> loaded, const AdError* error) {
            std::string digit = std::to_string(slot);
            if (loaded && !error) {
                log("Interstitial ad" + digit + " loaded with response : ");
                slotAd(slot) = loaded;
                isAdLoad = true;
                // The closed handler is attached once, when the ad loads. The opened and failed
                // handlers are added by CheckinterstitialStatus just before the ad is shown.
                loaded->closed += whileAlive([this, slot] { slotClosed(slot); });
                return;
            }
            isAdRunning = false;
            logError("interstitial ad" + digit + " failed to load an ad with error : " + (error ? error->toString() : ""));
            // The three slots share this flag, so the last result wins. If slot 1 loads and slot 2
            // then fails, it ends up false, but ShowInterstitial raises it again because slot 1 is
            // ready.
            isAdLoad = false;
        }));
}

void MobAdsNetwork::slotClosed(int slot) {
    log("Interstitial ad" + std::to_string(slot) + " full screen content closed.");
    isAdLoad = false;
    setPanel(false);
    requestSlot(slot);
    isAdRunning = false;
    // Stays true until onApplicationPause uses it up, so the return to the game after this ad does
    // not bring up an app-open ad.
    isAdClosed = true;
}

// The ad must not be null; DelayForAd calls this only after slotReady has said yes.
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
    // Offline always clears the flag. Online, a ready slot or an initialised second network raises
    // it; with neither, it keeps the value the last load result gave it.
    if (!engine().device().networkReachable()) isAdLoad = false;
    else if (slotReady(1) || slotReady(2) || slotReady(3) || SecondSdk::of(engine()).isInitialized()) isAdLoad = true;
    // Comes after the flag update, so isAdLoad is current even when no ad is wanted.
    if (*LoadingMenuScene::PreviousSceneName == "MainMenu") return;
    if (isAdLoad) {
        setPanel(true);
        // The panel stays up for these two seconds, and DelayForAd chooses the ad at their end, so
        // one that finishes loading meanwhile can still be used.
        invoke("DelayForAd", 2);
    } else {
        setPanel(false);
    }
}

// Tries the slots in order and shows the first ready one: with slot 1 empty and 2 and 3 ready,
// slot 2 is shown and 3 is kept. That path returns early, since slotClosed reloads the slot. With
// no slot ready, the second network is the fallback.
void MobAdsNetwork::DelayForAd() {
    try {
        for (int slot = 1; slot <= 3; ++slot) {
            if (slotReady(slot)) {
                // A copy, not a reference: it keeps the ad alive through show() even if a callback
                // empties the slot.
                auto ad = slotAd(slot);
                CheckinterstitialStatus(ad);
                ad->show();
                return;
            }
        }
        SecondSdk& second = SecondSdk::of(engine());
        if (second.isInitialized()) {
            // Raised before the show, because the full-screen ad may pause and resume the game
            // before its own callbacks arrive.
            isAdClosed = true;
            second.show(InterstitialPlacementId, self());
        } else {
            setPanel(false);
            isAdLoad = false;
            LoadOrbiInterstitial();
        }
        // Reached only when no slot was ready, so these requests do not throw away an ad that
        // could have been shown.
        RequestInterstitial1();
        RequestInterstitial2();
        RequestInterstitial3();
    } catch (const std::exception& e) {
        log(e.what());
        setPanel(false);  // the ad did not open; see CheckinterstitialStatus
    }
}

void MobAdsNetwork::LoadOrbiInterstitial() { SecondSdk::of(engine()).load(InterstitialPlacementId, self()); }

// Goes straight to the second network, without the slots, the panel or the two-second wait. It
// does nothing while that network is not initialised.
void MobAdsNetwork::ShowOrbiInterstitial() {
    try {
        SecondSdk& second = SecondSdk::of(engine());
        if (second.isInitialized()) {
            isAdClosed = true;
            second.show(InterstitialPlacementId, self());
        }
    } catch (const std::exception& e) {
        log(e.what());
    }
}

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
    // Cleared for both placements, because OnOrbiAdsShowStart sets it for both. Left true, it
    // would keep onApplicationPause from ever reaching the app-open ad.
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
    // The show calls already raised this, but a resume that came before OnOrbiAdsShowStart may
    // have used it up, so it is raised again.
    isAdClosed = true;
    log("OrbiAds OnOrbiAdsShowComplete");
}

void MobAdsNetwork::setPanel(bool on) {
    // The panel is optional; without one, ads run with no cover.
    if (AdPanal) AdPanal->setActive(on);
}

// --- rewarded ads ---------------------------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    PrimarySdk::of(engine()).loadRewarded(
        Admob_Rewarded, AdRequest{}, whileAlive([this](std::shared_ptr<RewardedAd> ad, const AdError* error) {
            if (ad && !error) {
                log("Rewarded ad loaded with response : ");
                rewardedAd = ad;
                isRewardedAdLoaded = true;
                // Closing the ad starts the next load, which keeps one rewarded ad in stock after
                // each showing.
                ad->closed += whileAlive([this] {
                    CreateAndLoadRewardedAd();
                    log("Rewarded ad full screen content closed.");
                    isAdRunning = false;
                    isAdClosed = true;
                });
                return;
            }
            isAdRunning = false;
            logError("Rewarded ad failed to load an ad with error : " + (error ? error->toString() : ""));
            // False is what sends ShowRewardedAd on to the second network.
            isRewardedAdLoaded = false;
        }));
}

// Leaves the panel alone, unlike the interstitial version, because only ShowInterstitial puts it
// up.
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

// The callbacks are kept in members because the second network answers through the listener
// methods after this has returned. A loaded primary ad comes first, then the second network. With
// neither, the caller hears of the failure at once and both networks start loading for the next
// try.
void MobAdsNetwork::ShowRewardedAd(std::function<void()> success, std::function<void()> fail) {
    try {
        successAction = std::move(success);
        failAction = std::move(fail);
        SecondSdk& second = SecondSdk::of(engine());
        if (isRewardedAdLoaded) {
            if (rewardedAd) {
                // Holds the ad through show(), since its closed handler resets rewardedAd.
                auto ad = rewardedAd;
                CheckRewardAdStatus(ad);
                if (ad->canShow()) ad->show(whileAlive([this](const Reward&) {
                    if (successAction) successAction();
                }));
            }
        } else if (second.isInitialized()) {
            isAdClosed = true;
            second.show(RewardedPlacementId, self());
        } else {
            if (failAction) failAction();
            CreateAndLoadRewardedAd();
            LoadOrbiRewarded();
        }
    } catch (const std::exception& e) {
        log(e.what());
    }
}

// The form without callbacks: the reward is ignored, and an ad that is not ready leads to a new
// load, not to the second network.
void MobAdsNetwork::ShowRewardedAd() {
    if (!rewardedAd || !rewardedAd->canShow()) {
        CreateAndLoadRewardedAd();
        return;
    }
    try {
        rewardedAd->show([](const Reward&) {});
    } catch (const std::exception& e) {
        log(e.what());
    }
}

// Passes copies of the stored callbacks, so storing them again changes nothing. The choice of
// network is the usual one, and a loaded primary ad is still preferred.
void MobAdsNetwork::ShowOrbiRewarded() { ShowRewardedAd(successAction, failAction); }

void MobAdsNetwork::LoadOrbiRewarded() { SecondSdk::of(engine()).load(RewardedPlacementId, self()); }

// --- app-open ad ----------------------------------------------------------------------------

void MobAdsNetwork::LoadAppOpenAd() {
    if (appOpenAd) {
        appOpenAd->destroy();
        appOpenAd.reset();
    }
    log("Loading the app open ad.");
    PrimarySdk::of(engine()).loadAppOpen(
        AdmobAppOpen, AdRequest{}, whileAlive([this](std::shared_ptr<AppOpenAd> ad, const AdError* error) {
            // Either sign counts as failure. The error can be null when just the ad is missing,
            // and the message then ends without a reason.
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

// All handlers are attached at load time, once per ad. The app-open ad has its own running flag,
// and its closed handler loads the successor.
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
    appOpenAd->show();
}

// Acts on the return to the game. isAdRunning is tested before isAdClosed, so a resume during an
// ad does not use up the one-time flag. After an interstitial closes, the next resume clears
// isAdClosed and shows nothing; the one after that may show the app-open ad.
void MobAdsNetwork::onApplicationPause(bool paused) {
    if (!AppOpenRequired) return;
    if (paused) return;
    if (isAdRunning) return;
    if (isAdClosed) {
        isAdClosed = false;
        return;
    }
    if (isAppOpenRunning) return;
    ShowAppOpenAd();
}

// On Android the market scheme opens the store's page for the app, so PackageName has to be the
// application id.
void MobAdsNetwork::RateUs() { engine().device().openURL("market://details?id=" + PackageName); }

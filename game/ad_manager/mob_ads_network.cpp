// The manager's registration table and its start-up: consent, both networks, the move to the main
// menu. Banners, interstitials (with the "ad coming" panel), the second network's callbacks, and the
// rewarded and app-open ads each have a file of their own beside this one.
#include "game/ad_manager/mob_ads_network.h"

#include "game/state/loading_route.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/services/profile.h"

using namespace platform;
using namespace platform::ads;

Ref<MobAdsNetwork> MobAdsNetwork::instance;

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
    t.field("tagForUnderAgeOfConsent", &MobAdsNetwork::tagForUnderAgeOfConsent);
    t.field("tagForChildDirectedTreatment", &MobAdsNetwork::tagForChildDirectedTreatment);
    t.field("minSecondsBetweenFullScreenAds", &MobAdsNetwork::minSecondsBetweenFullScreenAds);
    t.field("fullScreenAdsOnlyAfterFinishedSlime", &MobAdsNetwork::fullScreenAdsOnlyAfterFinishedSlime);
    t.field("hideBannersUnderPopups", &MobAdsNetwork::hideBannersUnderPopups);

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
    t.op("ShowRewardedAd", static_cast<void (MobAdsNetwork::*)()>(&MobAdsNetwork::ShowRewardedAd));
    t.op("ShowOrbiRewarded", &MobAdsNetwork::ShowOrbiRewarded);
    t.op("LoadOrbiRewarded", &MobAdsNetwork::LoadOrbiRewarded);
    t.op("LoadAppOpenAd", &MobAdsNetwork::LoadAppOpenAd);
    t.op("ShowAppOpenAd", &MobAdsNetwork::ShowAppOpenAd);
    t.op("RateUs", &MobAdsNetwork::RateUs);
}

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
    instance = Ref<MobAdsNetwork>(self());
}

void MobAdsNetwork::start() {
    if (instance.get() != this) return;  // a later copy, destroyed at the end of this frame
    if (auto* profile = engine().service<DeviceProfile>(); profile && profile->adRules == "plain") {
        // The plain ad manager, whatever the scene data asks of it for families.
        minSecondsBetweenFullScreenAds = 0;
        fullScreenAdsOnlyAfterFinishedSlime = false;
        hideBannersUnderPopups = false;
    }
    watchPopups();
    InitializeConsentBasedAds();
}

void MobAdsNetwork::InitializeConsentBasedAds() {
    if (!_consentController) {
        // Scene data normally names it; the component on our own object is the usual one.
        if (auto* own = gameObject().getScript<ConsentController>())
            _consentController =
                Ref<ConsentController>(std::static_pointer_cast<ConsentController>(own->shared_from_this()));
    }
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
        whileAlive([this](const std::optional<std::string>& error) { ConsentGathered(error); }),
        tagForUnderAgeOfConsent);
}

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
    adsInitialized_ = true;
    PrimarySdk& primary = PrimarySdk::of(engine());
    primary.setEventsOnMainThread(true);
    primary.initialize(whileAlive([this](const InitializationStatus& status) { InitComplete(status); }));
    _gameId = OrbiIdAndroid;
    SecondSdk& second = SecondSdk::of(engine());
    if (tagForChildDirectedTreatment) second.setChildDirected(true);
    if (!second.isInitialized() && second.isSupported()) second.initialize(_gameId, TestMode, self());
    startMainMenuRoutine(true);
}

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

void MobAdsNetwork::OnInitializationComplete() {
    LoadOrbiInterstitial();
    LoadOrbiRewarded();
    log("OrbiAds OnInitializationComplete");
}

void MobAdsNetwork::OnInitializationFailed(InitializationError, const std::string&) {
    log("OrbiAds OnInitializationFailed");
}

void MobAdsNetwork::startMainMenuRoutine(bool withAds) {
    // One move to the main menu a run, whichever way start-up went.
    if (mainMenuScheduled_) return;
    mainMenuScheduled_ = true;
    engine().prepareScene("MainMenu");  // the splash shows meanwhile
    startRoutine(withAds ? LoadMainMenu() : LoadSceneWithoutAds());
}

Routine MobAdsNetwork::LoadMainMenu() {
    co_await waitRealSeconds(4);
    *LoadingRoute::PreviousSceneName = "MainMenu";
    engine().loadScene("MainMenu");
}

Routine MobAdsNetwork::LoadSceneWithoutAds() {
    co_await waitRealSeconds(4);
    *LoadingRoute::PreviousSceneName = "MainMenu";
    engine().loadScene("MainMenu");
}

// --- the store page ---------------------------------------------------------------------------

void MobAdsNetwork::RateUs() { engine().device().openURL("market://details?id=" + PackageName); }

AdRequest MobAdsNetwork::adRequest() const {
    AdRequest r;
    r.tagForChildDirectedTreatment = tagForChildDirectedTreatment;
    // A child's ads are not personalised unless a grown-up said yes: in the grown-ups' corner, or
    // by completing the consent form.
    if (tagForUnderAgeOfConsent) r.nonPersonalizedAds = !ConsentService::of(engine()).personalisedAllowed();
    return r;
}

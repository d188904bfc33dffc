#pragma once
// The one ad manager of the run. It lives on an object of the first scene, survives every scene
// load and is reached through `instance`. It gathers consent, starts both ad networks, opens the
// main menu 4 s (real time) later, and keeps two banners, three interstitial slots with the
// second network as fallback, a rewarded ad and an app-open ad. Scenes make five fire-and-forget
// calls on it: ShowBanner, HideBanner (or hideBannerInline), ShowCustomBanner, HideCustomBanner
// and ShowInterstitial.
//
// One class, filed by concern: mob_ads_network.cpp (registration table, start-up and consent),
// mob_ads_banners.cpp, mob_ads_interstitials.cpp (with the "ad coming" panel),
// mob_ads_second_network.cpp (the second network's callbacks) and mob_ads_rewarded.cpp (rewarded
// and app-open ads).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/ad_manager/full_screen_ad_rhythm.h"
#include "platform/ads/consent.h"
#include "platform/ads/primary_sdk.h"
#include "platform/ads/second_sdk.h"
#include "platform/core/script.h"

enum class BannerStatus { Show = 0, Hide = 1 };
enum class AdSizes { Banner = 0, SmartBanner = 1 };

class MobAdsNetwork : public platform::Script,
                      public platform::ads::InitializationListener,
                      public platform::ads::LoadListener,
                      public platform::ads::ShowListener {
public:
    static platform::Ref<MobAdsNetwork> instance;

    // --- fields, in the order the manager has always declared them --------------------------
    std::shared_ptr<platform::ads::InterstitialAd> interstitial1, interstitial2, interstitial3;
    std::shared_ptr<platform::ads::BannerView> bannerView;
    std::shared_ptr<platform::ads::BannerView> customBannerView;
    std::shared_ptr<platform::ads::RewardedAd> rewardedAd;
    std::shared_ptr<platform::ads::AppOpenAd> appOpenAd;
    platform::Ref<platform::ads::ConsentController> _consentController;
    std::string PackageName = "";
    bool TestMode = false;
    std::string OrbiIdAndroid;
    std::string _gameId;
    std::string RewardedPlacementId = "Rewarded_Android";
    std::string InterstitialPlacementId = "Interstitial_Android";
    AdSizes _bannerType = AdSizes::Banner;
    platform::ads::AdPosition _bannerPosition = platform::ads::AdPosition::Top;
    BannerStatus statusOfBanner = BannerStatus::Show;
    std::string Admob_Banner = "ca-app-pub-3940256099942544/6300978111";
    platform::ads::AdPosition _customBannerPosition = platform::ads::AdPosition::Top;
    BannerStatus statusOfCustomBanner = BannerStatus::Show;
    std::string Admob_Custom_Banner = "ca-app-pub-3940256099942544/6300978111";
    std::string Admob_Interstitial1 = "ca-app-pub-3940256099942544/1033173712";
    std::string Admob_Interstitial2 = "ca-app-pub-3940256099942544/1033173712";
    std::string Admob_Interstitial3 = "ca-app-pub-3940256099942544/1033173712";
    std::string Admob_Rewarded = "ca-app-pub-3940256099942544/5224354917";
    bool AppOpenRequired = false;
    std::string AdmobAppOpen = "ca-app-pub-3940256099942544/3419835294";
    bool isAdRunning = false;
    bool isAdClosed = false;
    bool isAppOpenRunning = false;
    bool isAdLoad = false;
    platform::Ref<platform::GameObject> AdPanal;
    bool isRewardedAdLoaded = false;
    std::function<void()> successAction, failAction;
    /// Children play this game: the consent request says the user is under the age of consent,
    /// and every ad request of both networks is tagged child-directed. The shipped scene data
    /// sets both; left out they are off.
    bool tagForUnderAgeOfConsent = false;
    bool tagForChildDirectedTreatment = false;
    /// The rhythm of full-screen ads for children (game/ad_manager/full_screen_ad_rhythm.h): the least gap
    /// between two, in seconds, and whether one comes only at the loading screen right after a
    /// finished slime. Left out (0, false): an interstitial at every loading screen from the second.
    float minSecondsBetweenFullScreenAds = 0;
    bool fullScreenAdsOnlyAfterFinishedSlime = false;
    /// Banners step aside while any popup is up (platform/kit/popup_cover.h) and come back after,
    /// as their status says. Left out (false): they stay over popups.
    bool hideBannersUnderPopups = false;

    // --- engine callbacks -------------------------------------------------------------------
    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;

    // --- start-up and consent (mob_ads_network.cpp) --------------------------------------------
    void InitializeAds();
    void InitComplete(const platform::ads::InitializationStatus& status);
    void OnInitializationComplete() override;
    void OnInitializationFailed(platform::ads::InitializationError error, const std::string& message) override;

    // --- banners (mob_ads_banners.cpp) ---------------------------------------------------------
    void ShowBanner();
    void HideBanner();
    void RemoveBanner();
    void ShowCustomBanner();
    void HideCustomBanner();
    void RequestCustomBanner();

    // --- interstitials (mob_ads_interstitials.cpp, mob_ads_second_network.cpp) -----------------
    void CheckinterstitialStatus(const std::shared_ptr<platform::ads::InterstitialAd>& ad);
    void ShowInterstitial();
    void LoadOrbiInterstitial();
    void ShowOrbiInterstitial();
    void OnOrbiAdsAdLoaded(const std::string& placementId) override;
    void OnOrbiAdsFailedToLoad(const std::string& placementId, platform::ads::LoadError error,
                               const std::string& message) override;
    void OnOrbiAdsShowStart(const std::string& placementId) override;
    void OnOrbiAdsShowClick(const std::string& placementId) override;
    void OnOrbiAdsShowFailure(const std::string& placementId, platform::ads::ShowError error,
                              const std::string& message) override;
    void OnOrbiAdsShowComplete(const std::string& placementId,
                               platform::ads::ShowCompletionState completionState) override;

    // --- rewarded and app-open ads (mob_ads_rewarded.cpp) --------------------------------------
    void CreateAndLoadRewardedAd();
    void CheckRewardAdStatus(const std::shared_ptr<platform::ads::RewardedAd>& ad);
    void ShowRewardedAd(std::function<void()> success, std::function<void()> fail);
    void ShowRewardedAd();
    void ShowOrbiRewarded();
    void LoadOrbiRewarded();
    void LoadAppOpenAd();
    void ShowAppOpenAd();
    void RateUs();

    /// Reached as a delayed call by name, 2 s after ShowInterstitial switched the panel on.
    void DelayForAd();

    /// A new ad request: the child-directed tag as scene data sets it, non-personalised for a
    /// child unless a grown-up allowed personalised ads (the grown-ups' corner, or the form).
    platform::ads::AdRequest adRequest() const;

private:
    void InitializeConsentBasedAds();
    void InitializePelmoConsent();
    void ConsentGathered(const std::optional<std::string>& error);
    platform::Routine LoadMainMenu();
    platform::Routine LoadSceneWithoutAds();
    void startMainMenuRoutine(bool withAds);

    void RequestBanner();
    void BannerAdLoaded();
    void CustomBannerAdLoaded();

    void RequestInterstitial1();
    void RequestInterstitial2();
    void RequestInterstitial3();
    void requestSlot(int slot);
    void slotClosed(int slot);
    std::shared_ptr<platform::ads::InterstitialAd>& slotAd(int slot);
    bool slotReady(int slot);

    void RegisterEventHandlers(const std::shared_ptr<platform::ads::AppOpenAd>& ad);

    /// The second network's loads of one placement (mob_ads_second_network.cpp).
    struct OrbiLoadChain {
        bool busy = false;  ///< a load is out, or a retry is waiting
        double pause = 1;   ///< seconds before the retry after the next failure
    };
    static constexpr double kOrbiRetryMaxPause = 60;
    void loadOrbi(const std::string& placementId);
    void retryOrbiLater(const std::string& placementId);
    platform::Routine RetryOrbiLoad(std::string placementId, double seconds);
    std::map<std::string, OrbiLoadChain> orbiChains_;
    void setPanel(bool on);
    /// The rhythm's fields as the manager reads them now; false: no full-screen ad here.
    bool rhythmAllowsLoadingScreenAd();
    bool rhythmAllowsOtherAd();
    void fullScreenAdShown();
    FullScreenAdRhythm rhythm_;
    /// A popup is up and the banners stand aside (hideBannersUnderPopups).
    bool bannersCovered_ = false;
    const platform::Scene* sceneSeen_ = nullptr;  ///< the scene the popup watch last looked at
    void watchPopups();
    void applyBannerWish(const std::shared_ptr<platform::ads::BannerView>& view, BannerStatus status);
    std::shared_ptr<MobAdsNetwork> self();
    /// Wraps a callback so that it does nothing once this manager is gone.
    template <class F>
    auto whileAlive(F f) {
        return [w = weak_from_this(), f](auto&&... args) {
            if (!w.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }

    /// As whileAlive, for a callback with a result: `gone` once this manager is gone.
    template <class F>
    auto whileAliveOr(bool gone, F f) {
        return [w = weak_from_this(), f, gone] { return w.expired() ? gone : f(); };
    }

    bool adsInitialized_ = false;     // InitializeAds has run
    bool mainMenuScheduled_ = false;  // LoadMainMenu or LoadSceneWithoutAds is on its way
};

/// What the stage chooser, the making scene and the rainbow stage do at their start to hide the
/// standard banner: record the wish, then hide the view if there is one.
void hideBannerInline();

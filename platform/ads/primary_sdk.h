#pragma once
// The primary ad SDK, simulated: initialisation with a completion call, the main-thread event
// switch, run-at-next-frame, banner views, and interstitial, rewarded and app-open ad objects.
// What it does (fill, delays, failures, how long a full-screen ad stays up) comes from the device
// profile's "primaryAds" block; every call and every event writes an `ad primary ...` trace line.
// All answers come later, on the main thread, on the real clock. docs/ads.md lists the lines.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/event.h"
#include "platform/services/profile.h"

namespace platform {
class Engine;
}

namespace platform::ads {

class AdsOverlay;
class PrimarySdk;

/// Why a load or a show went wrong.
struct AdError {
    int code = 0;
    std::string message;
    /// The one-line text form the game logs: "Code: 3, Message: No fill."
    std::string toString() const;
};

/// A new ad request. The game sends no settings with it.
/// What goes with a load: the child-directed tag (the app is for children, so the network serves
/// no personalised ads and keeps to its rules for children's apps).
/// Non-personalised: no consent to personalise ads was given for this user.
struct AdRequest {
    bool tagForChildDirectedTreatment = false;
    bool nonPersonalizedAds = false;
    /// What the load's trace line adds: " childDirected=1" for a tagged request, " npa=1" for a
    /// non-personalised one, "" for a plain one.
    std::string traceTag() const {
        return std::string(tagForChildDirectedTreatment ? " childDirected=1" : "") +
               (nonPersonalizedAds ? " npa=1" : "");
    }
};

struct AdSize {
    int width = 320, height = 50;
    bool smart = false;  ///< no fixed size: the SDK picks one for the screen
    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    static AdSize SmartBanner() { return {0, 0, true}; }
    /// "320x50", "300x250" or "smart".
    std::string text() const;
};

/// Screen positions of banners; scene data gives them by these numbers.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
const char* positionName(AdPosition p);

/// What initialisation reports. The SDK is usable either way; loads fail after a failed start.
struct InitializationStatus {
    bool ok = true;
    std::string description;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

/// Money an impression earned, in micros of `currencyCode`.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

/// Where a loaded ad came from.
struct ResponseInfo {
    std::string responseId, adapter;
    std::string toString() const;
};

/// A banner on screen. Created by PrimarySdk::createBanner, loaded with load(); show() and hide()
/// only change whether it is drawn; destroy() removes it for good.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    /// A stand-alone view for tests: counts as loaded at once and talks to no SDK.
    explicit BannerView(std::string adUnit);
    BannerView(std::weak_ptr<PrimarySdk> sdk, std::string adUnit, AdSize size, AdPosition position);

    /// Raised each time the view has loaded an ad (again on every refresh).
    Event<> loaded;
    Event<const AdError&> loadFailed;

    void load(const AdRequest& request);
    void show();
    void hide();
    /// Gone from the screen and unusable; the profile can make it raise (after it is gone).
    void destroy();
    // The spellings the first scenes were written with.
    void Show() { show(); }
    void Hide() { hide(); }
    void Destroy() { destroy(); }

    /// On screen: loaded, asked to show last, not destroyed.
    bool visible() const { return loaded_ && shown_ && !destroyed_; }
    /// The last visibility asked of the view (it starts shown).
    bool shown() const { return shown_; }
    bool isLoaded() const { return loaded_; }
    bool destroyed() const { return destroyed_; }
    const std::string& adUnit() const { return adUnit_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    void traceEvent(const std::string& event, const std::string& extra = "") const;
    std::weak_ptr<PrimarySdk> sdk_;
    std::string adUnit_;
    AdSize size_;
    AdPosition position_ = AdPosition::Top;
    bool shown_ = true, loaded_ = false, destroyed_ = false;
    int loadGeneration_ = 0;
    AdRequest request_;  ///< the last load's request: a refresh loads with the same
};

/// An interstitial, rewarded or app-open ad that has loaded. It shows once; its events follow
/// the show on later frames: opened (then impression, paid, maybe clicked) and, when it comes
/// down, closed; or failed to open.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(std::weak_ptr<PrimarySdk> sdk, std::string format, std::string adUnit,
                 std::optional<ResponseInfo> info);
    virtual ~FullScreenAd() = default;

    Event<> opened;
    Event<const AdError&> failedToOpen;
    Event<> closed;
    Event<> impression;
    Event<> clicked;
    Event<const AdValue&> paid;

    /// True while the ad can be shown now: not shown yet, not destroyed, and the profile's
    /// `canShow` allows it.
    bool canShow();
    /// Releases the ad. An ad that is on screen stays up until it closes.
    void destroy();
    /// Where the ad came from; nullptr when the load carried no such information.
    const ResponseInfo* responseInfo() const { return info_ ? &*info_ : nullptr; }
    const std::string& adUnit() const { return adUnit_; }
    const std::string& format() const { return format_; }
    bool destroyed() const { return destroyed_; }
    bool used() const { return used_; }
    std::shared_ptr<PrimarySdk> sdk() const { return sdk_.lock(); }

protected:
    /// Shows the ad; `beforeClose` runs just before the closed event (the rewarded ad's reward).
    void present(std::function<void()> beforeClose);

private:
    void traceEvent(const std::string& event, const std::string& extra = "") const;
    std::weak_ptr<PrimarySdk> sdk_;
    std::string format_, adUnit_;
    std::optional<ResponseInfo> info_;
    bool used_ = false, destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    void show() { present(nullptr); }
};

class RewardedAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    /// `onReward` runs when the player has earned the reward (the profile's `earnReward`), just
    /// before the ad closes.
    void show(std::function<void(const Reward&)> onReward);
};

class AppOpenAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    void show() { present(nullptr); }
};

class PrimarySdk : public std::enable_shared_from_this<PrimarySdk> {
public:
    template <class T>
    using LoadDone = std::function<void(std::shared_ptr<T> ad, const AdError* error)>;

    PrimarySdk(Engine& engine, PrimaryAdsProfile profile, std::shared_ptr<AdsOverlay> overlay);

    /// The SDK of the running engine; installed on first use where no service list did it.
    static PrimarySdk& current();
    static PrimarySdk& of(Engine& engine);

    /// Raise ad events on the main thread. The simulation has only that one thread; the switch
    /// is recorded and traced.
    void setEventsOnMainThread(bool on);
    bool eventsOnMainThread() const { return mainThread_; }
    /// Starts the SDK; `done` runs once with the status after the profile's `initDelay`.
    void initialize(std::function<void(const InitializationStatus&)> done);
    bool initialized() const { return initialized_; }
    /// Runs `action` once, on the main thread, at the next frame update.
    void runOnMainThread(std::function<void()> action);

    std::shared_ptr<BannerView> createBanner(const std::string& adUnit, AdSize size, AdPosition position);
    /// Each load answers once, after the profile's `loadDelay`: an ad object, or an error.
    void loadInterstitial(const std::string& adUnit, const AdRequest& request, LoadDone<InterstitialAd> done);
    void loadRewarded(const std::string& adUnit, const AdRequest& request, LoadDone<RewardedAd> done);
    void loadAppOpen(const std::string& adUnit, const AdRequest& request, LoadDone<AppOpenAd> done);

    /// The behaviour in force; tests may change it while the game runs.
    PrimaryAdsProfile& profile() { return profile_; }
    AdsOverlay& overlay() { return *overlay_; }
    Engine& engine() { return engine_; }

    // --- for the ad objects -----------------------------------------------------------------
    /// How a load of `adUnit` asked for now ends: nothing (it fills) or the error.
    std::optional<AdError> loadOutcome(const std::string& adUnit) const;
    /// Whether the profile makes `call` raise an error ("bannerDestroy", "interstitialShow", ...).
    bool raises(const std::string& call) const;

private:
    template <class T>
    void loadFullScreen(const char* format, const std::string& adUnit, const AdRequest& request, LoadDone<T> done);
    Engine& engine_;
    PrimaryAdsProfile profile_;
    std::shared_ptr<AdsOverlay> overlay_;
    bool mainThread_ = false, initialized_ = false;
    int responses_ = 0;
};

}  // namespace platform::ads

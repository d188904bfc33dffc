/*
 * Simulates an ad network whose behaviour comes from a profile and whose answers arrive later
 * through deliverAfter. PrimarySdk creates banner views and loads full-screen ad objects;
 * loadOutcome settles success or error at the request, so losing the network during the delay
 * changes nothing. A loaded full-screen ad goes through present, which takes the overlay at once
 * and raises its events afterwards. Views and ads point back to the SDK weakly and lock that
 * pointer before using it.
 */
#include "platform/ads/primary_sdk.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ads/delivery.h"
#include "platform/ads/install.h"
#include "platform/ads/overlay.h"
#include "platform/core/engine.h"

namespace platform::ads {

std::string AdError::toString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

std::string AdSize::text() const {
    if (smart) return "smart";
    return std::to_string(width) + "x" + std::to_string(height);
}

const char* positionName(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopLeft: return "topLeft";
        case AdPosition::TopRight: return "topRight";
        case AdPosition::BottomLeft: return "bottomLeft";
        case AdPosition::BottomRight: return "bottomRight";
        case AdPosition::Center: return "center";
    }
    return "top";
}

std::string ResponseInfo::toString() const { return "{ResponseId: " + responseId + ", Adapter: " + adapter + "}"; }

// --- banner views ---------------------------------------------------------------------------

BannerView::BannerView(std::string adUnit) : adUnit_(std::move(adUnit)), loaded_(true) {}

BannerView::BannerView(std::weak_ptr<PrimarySdk> sdk, std::string adUnit, AdSize size, AdPosition position)
    : sdk_(std::move(sdk)), adUnit_(std::move(adUnit)), size_(size), position_(position) {}

void BannerView::traceEvent(const std::string& event, const std::string& extra) const {
    adTrace("primary banner " + event + " " + adUnit_ + " " + size_.text() + (extra.empty() ? "" : " " + extra));
}

void BannerView::load(const AdRequest& request) {
    request_ = request;
    std::string tag = request.traceTag();
    // traceTag() starts with a space and traceEvent adds its own, so the first character is cut.
    // The empty check matters because substr(1) on an empty string throws.
    traceEvent("load", tag.empty() ? "" : tag.substr(1));
    auto sdk = sdk_.lock();
    if (destroyed_ || !sdk) return;
    // Numbers this load so that its delayed answer can tell whether a newer one has replaced it.
    // If load() runs twice before the delay ends, the first answer carries 1, finds 2 in the view
    // and is dropped.
    int generation = ++loadGeneration_;
    std::optional<AdError> error = sdk->loadOutcome(adUnit_);
    std::weak_ptr<BannerView> self = weak_from_this();
    deliverAfter(sdk->engine(), sdk->profile().loadDelay, [self, generation, error] {
        auto view = self.lock();
        // A destroyed view, or one that was asked to load again meanwhile, drops this answer.
        if (!view || view->destroyed_ || generation != view->loadGeneration_) return;
        // A failure leaves loaded_ as it was, so a view whose refresh fails still counts as
        // loaded. It also returns before the next refresh is scheduled, which ends the refresh
        // cycle until load() is called again.
        if (error) {
            view->traceEvent("failed", error->toString());
            view->loadFailed.raise(*error);
            return;
        }
        view->loaded_ = true;
        view->traceEvent("loaded");
        view->loaded.raise();
        auto sdk = view->sdk_.lock();
        // Handlers of loaded may have destroyed the view, hence the second check of destroyed_. If
        // one called load() instead, the generation has moved on and the timer set here does
        // nothing when it fires.
        if (sdk && sdk->profile().bannerRefresh > 0 && !view->destroyed_) {
            deliverAfter(sdk->engine(), sdk->profile().bannerRefresh, [self, generation] {
                auto v = self.lock();
                if (v && !v->destroyed_ && generation == v->loadGeneration_) v->load(v->request_);
            });
        }
    });
}

void BannerView::show() {
    traceEvent("show");
    if (!destroyed_) shown_ = true;
}

void BannerView::hide() {
    traceEvent("hide");
    if (!destroyed_) shown_ = false;
}

void BannerView::destroy() {
    traceEvent("destroy");
    // The state changes before the possible throw, so a caller that catches the error still has a
    // view that is off the screen.
    destroyed_ = true;
    shown_ = false;
    auto sdk = sdk_.lock();
    if (sdk && sdk->raises("bannerDestroy")) throw std::runtime_error("Banner view could not be destroyed.");
}

// --- full-screen ads ------------------------------------------------------------------------

FullScreenAd::FullScreenAd(std::weak_ptr<PrimarySdk> sdk, std::string format, std::string adUnit,
                           std::optional<ResponseInfo> info)
    : sdk_(std::move(sdk)), format_(std::move(format)), adUnit_(std::move(adUnit)), info_(std::move(info)) {}

void FullScreenAd::traceEvent(const std::string& event, const std::string& extra) const {
    adTrace("primary " + format_ + " " + event + " " + adUnit_ + (extra.empty() ? "" : " " + extra));
}

// Does not look at the overlay, so a true answer can still be followed by a failed show when
// another item holds the screen.
bool FullScreenAd::canShow() {
    auto sdk = sdk_.lock();
    bool ok = sdk && sdk->profile().canShow && !used_ && !destroyed_;
    traceEvent("canshow", ok ? "1" : "0");
    return ok;
}

void FullScreenAd::destroy() {
    traceEvent("destroy");
    destroyed_ = true;
}

void FullScreenAd::present(std::function<void()> beforeClose) {
    traceEvent("show");
    auto sdk = sdk_.lock();
    if (!sdk) return;
    // The throw comes before used_ is set, so the ad can be shown again once the profile stops
    // raising.
    if (sdk->raises(format_ + "Show")) throw std::runtime_error("The " + format_ + " ad could not be shown.");
    std::optional<AdError> error;
    if (destroyed_) error = AdError{1, "The ad object has been destroyed."};
    else if (used_) error = AdError{1, "The ad has already been shown."};
    else if (sdk->overlay().showing()) error = AdError{1, "Another full-screen item is already showing."};
    else if (sdk->profile().openFails) error = AdError{4, "The ad failed to show full screen content."};
    // Failed attempts use the ad up as well: one refused because another item was showing reports
    // "already been shown" on the next try.
    used_ = true;
    // A strong reference, captured by the callbacks below so that the ad outlives the caller's own
    // pointer until its events have been raised.
    auto self = shared_from_this();
    Engine& engine = sdk->engine();
    if (error) {
        deliverAfter(engine, 0, [self, error] {
            self->traceEvent("openfailed", error->toString());
            self->failedToOpen.raise(*error);
        });
        return;
    }
    // The item goes up at once, so a second show in the same frame finds the screen taken.
    sdk->overlay().open({"primary", format_, adUnit_}, sdk->profile().closeAfter, [self, beforeClose] {
        // The reward step runs first, so a closed handler can already know whether the reward was
        // earned.
        if (beforeClose) beforeClose();
        self->traceEvent("closed");
        self->closed.raise();
    });
    std::weak_ptr<PrimarySdk> weakSdk = sdk;
    deliverAfter(engine, 0, [self, weakSdk] {
        auto sdk = weakSdk.lock();
        if (!sdk) return;
        self->traceEvent("opened");
        self->opened.raise();
        self->traceEvent("impression");
        self->impression.raise();
        AdValue value{sdk->profile().paidValue, sdk->profile().paidCurrency};
        self->traceEvent("paid", std::to_string(value.value) + " " + value.currencyCode);
        self->paid.raise(value);
        if (sdk->profile().click) {
            self->traceEvent("clicked");
            self->clicked.raise();
        }
    });
}

// Hands the reward to present() as its beforeClose step, so it is decided when the ad comes down:
// changing earnReward while the ad is up still counts.
void RewardedAd::show(std::function<void(const Reward&)> onReward) {
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    present([weak, onReward] {
        auto self = weak.lock();
        if (!self) return;
        auto sdk = self->sdk();
        if (!sdk || !sdk->profile().earnReward) return;
        Reward reward;
        adTrace("primary rewarded reward " + self->adUnit() + " " + reward.type + " 1");
        if (onReward) onReward(reward);
    });
}

// --- the SDK --------------------------------------------------------------------------------

PrimarySdk::PrimarySdk(Engine& engine, PrimaryAdsProfile profile, std::shared_ptr<AdsOverlay> overlay)
    : engine_(engine), profile_(std::move(profile)), overlay_(std::move(overlay)) {}

PrimarySdk& PrimarySdk::current() { return of(Engine::current()); }

PrimarySdk& PrimarySdk::of(Engine& engine) {
    // Has to come first, because the service pointer is dereferenced below without a check.
    ensureAdServices(engine);
    return *engine.service<PrimarySdk>();
}

void PrimarySdk::setEventsOnMainThread(bool on) {
    mainThread_ = on;
    adTrace(std::string("primary mainthread ") + (on ? "on" : "off"));
}

void PrimarySdk::initialize(std::function<void(const InitializationStatus&)> done) {
    adTrace("primary init");
    std::weak_ptr<PrimarySdk> self = weak_from_this();
    // Repeated calls are not filtered, so each gets its own answer, with the status taken from the
    // profile at delivery. A failing status leaves initialized_ untouched, so an earlier success
    // stands.
    deliverAfter(engine_, profile_.initDelay, [self, done] {
        auto sdk = self.lock();
        if (!sdk) return;
        InitializationStatus status;
        status.ok = sdk->profile_.init != "fail";
        status.description = status.ok ? "ready" : "adapters failed to start";
        if (status.ok) sdk->initialized_ = true;
        adTrace(std::string("primary init ") + (status.ok ? "ok" : "fail"));
        if (done) done(status);
    });
}

void PrimarySdk::runOnMainThread(std::function<void()> action) {
    adTrace("primary nextframe");
    engine_.scheduler().atNextFrame([box = std::make_shared<std::function<void()>>(std::move(action))] {
        if (*box) (*box)();
    });
}

std::shared_ptr<BannerView> PrimarySdk::createBanner(const std::string& adUnit, AdSize size, AdPosition position) {
    adTrace("primary banner create " + adUnit + " " + size.text() + " " + positionName(position));
    auto view = std::make_shared<BannerView>(weak_from_this(), adUnit, size, position);
    // The overlay's list holds weak pointers, so whoever receives the view has to keep it alive.
    overlay_->trackBanner(view);
    return view;
}

// The order of the checks decides the code: offline with init set to "fail" gives 2, not 0. A unit
// listed in noFill gets 3 even while fill is on. initialized_ is not consulted.
std::optional<AdError> PrimarySdk::loadOutcome(const std::string& adUnit) const {
    if (!engine_.device().networkReachable()) return AdError{2, "Network error."};
    if (profile_.init == "fail") return AdError{0, "Internal error: the SDK did not start."};
    bool never = std::find(profile_.noFill.begin(), profile_.noFill.end(), adUnit) != profile_.noFill.end();
    if (!profile_.fill || never) return AdError{3, "No fill."};
    return std::nullopt;
}

bool PrimarySdk::raises(const std::string& call) const {
    return std::find(profile_.raises.begin(), profile_.raises.end(), call) != profile_.raises.end();
}

// Common path of the three loads below, which differ in ad class and format name. The template can
// be defined here because those loads instantiate it in the same source file.
template <class T>
void PrimarySdk::loadFullScreen(const char* format, const std::string& adUnit, const AdRequest& request,
                                LoadDone<T> done) {
    std::string fmt = format;
    adTrace("primary " + fmt + " load " + adUnit + request.traceTag());
    std::optional<AdError> error = loadOutcome(adUnit);
    std::weak_ptr<PrimarySdk> self = weak_from_this();
    deliverAfter(engine_, profile_.loadDelay, [self, fmt, adUnit, error, done] {
        auto sdk = self.lock();
        if (!sdk) return;
        if (error) {
            adTrace("primary " + fmt + " failed " + adUnit + " " + error->toString());
            // The error pointer refers to this closure's copy, so done must copy the error if it
            // needs it after returning.
            if (done) done(nullptr, &*error);
            return;
        }
        std::optional<ResponseInfo> info;
        // Counts successful loads across formats, even when no response info is attached. An
        // interstitial followed by a rewarded ad gives "sim-interstitial-1" and "sim-rewarded-2".
        ++sdk->responses_;
        if (sdk->profile_.responseInfo)
            info = ResponseInfo{"sim-" + fmt + "-" + std::to_string(sdk->responses_), "primary"};
        auto ad = std::make_shared<T>(self, fmt, adUnit, info);
        adTrace("primary " + fmt + " loaded " + adUnit);
        // The SDK keeps no reference to the ad; if done does not store it, the ad is destroyed
        // when this callback ends.
        if (done) done(ad, nullptr);
    });
}

void PrimarySdk::loadInterstitial(const std::string& adUnit, const AdRequest& request, LoadDone<InterstitialAd> done) {
    loadFullScreen<InterstitialAd>("interstitial", adUnit, request, std::move(done));
}

void PrimarySdk::loadRewarded(const std::string& adUnit, const AdRequest& request, LoadDone<RewardedAd> done) {
    loadFullScreen<RewardedAd>("rewarded", adUnit, request, std::move(done));
}

void PrimarySdk::loadAppOpen(const std::string& adUnit, const AdRequest& request, LoadDone<AppOpenAd> done) {
    loadFullScreen<AppOpenAd>("appopen", adUnit, request, std::move(done));
}

}  // namespace platform::ads

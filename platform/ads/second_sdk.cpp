/*
 * Simulates an ad network that works by placement id and reports to listener objects. initialize,
 * load and show share one pattern: trace the call, work out a failure if there is one, then report
 * through deliverAfter. They have to run in that order, because load fails until a successful
 * start has been delivered, and show needs the id that a successful load put in loaded_. Showing
 * takes the id out again and opens an overlay item, whose closing reports completion.
 */
#include "platform/ads/second_sdk.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "platform/ads/delivery.h"
#include "platform/ads/install.h"
#include "platform/ads/overlay.h"
#include "platform/core/engine.h"

namespace platform::ads {

SecondSdk::SecondSdk(Engine& engine, SecondAdsProfile profile, std::shared_ptr<AdsOverlay> overlay)
    : engine_(engine), profile_(std::move(profile)), overlay_(std::move(overlay)) {}

SecondSdk& SecondSdk::current() { return of(Engine::current()); }

SecondSdk& SecondSdk::of(Engine& engine) {
    ensureAdServices(engine);
    return *engine.service<SecondSdk>();
}

std::string SecondSdk::formatOf(const std::string& placementId) {
    std::string lower = placementId;
    // The cast to unsigned char keeps std::tolower defined for bytes above 127. The word may stand
    // anywhere: "Level_REWARDED_2" becomes "level_rewarded_2" and counts as rewarded.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("rewarded") != std::string::npos ? "rewarded" : "interstitial";
}

void SecondSdk::setChildDirected(bool on) {
    // Repeating the current value writes no trace line; since the flag starts false, a first call
    // with false is silent.
    if (on == childDirected_) return;
    childDirected_ = on;
    adTrace(std::string("second childDirected ") + (on ? "1" : "0"));
}

bool SecondSdk::isSupported() const {
    adTrace(std::string("second supported ") + (profile_.supported ? "1" : "0"));
    return profile_.supported;
}

// Asking writes a trace line, so polling shows up in the trace; the other methods here read the
// field directly.
bool SecondSdk::isInitialized() const {
    adTrace(std::string("second initialized ") + (initialized_ ? "1" : "0"));
    return initialized_;
}

void SecondSdk::initialize(const std::string& gameId, bool testMode, std::shared_ptr<InitializationListener> listener) {
    adTrace("second init " + (gameId.empty() ? std::string("-") : gameId) + " test=" + (testMode ? "1" : "0"));
    // An ignored call drops its listener unheard. A failed start clears starting_ on delivery, so
    // a later call can try again.
    if (starting_ || initialized_) return;
    starting_ = true;
    struct Failure {
        InitializationError error;
        std::string message;
    };
    // Decided at the call, and the first match wins: an unsupported device with an empty game id
    // reports Unsupported.
    std::optional<Failure> failure;
    if (!profile_.supported) failure = Failure{InitializationError::Unsupported, "This device is not supported."};
    else if (gameId.empty()) failure = Failure{InitializationError::InvalidArgument, "The game id is empty."};
    else if (!engine_.device().networkReachable())
        failure = Failure{InitializationError::NoConnection, "No connection."};
    else if (profile_.init == "fail") failure = Failure{InitializationError::InternalError, "Initialization failed."};
    std::weak_ptr<SecondSdk> self = weak_from_this();
    std::weak_ptr<InitializationListener> weakListener = listener;
    deliverAfter(engine_, profile_.initDelay, [self, weakListener, failure] {
        auto sdk = self.lock();
        if (!sdk) return;
        // Cleared before the listener is told, so OnInitializationFailed can call initialize()
        // again at once.
        sdk->starting_ = false;
        if (!failure) sdk->initialized_ = true;
        adTrace(failure ? "second init fail " + failure->message : std::string("second init ok"));
        auto l = weakListener.lock();
        if (!l) return;
        if (failure) l->OnInitializationFailed(failure->error, failure->message);
        else l->OnInitializationComplete();
    });
}

void SecondSdk::load(const std::string& placementId, std::shared_ptr<LoadListener> listener) {
    std::string fmt = formatOf(placementId);
    adTrace("second " + fmt + " load " + placementId + (childDirected_ ? " childDirected=1" : ""));
    struct Failure {
        LoadError error;
        std::string message;
    };
    std::optional<Failure> failure;
    bool never = std::find(profile_.noFill.begin(), profile_.noFill.end(), placementId) != profile_.noFill.end();
    // initialized_ is read now, not on delivery, so a load made while the SDK is still starting
    // fails even if the start completes before loadDelay ends.
    if (!initialized_) failure = Failure{LoadError::NotInitialized, "The SDK is not initialized."};
    else if (!engine_.device().networkReachable()) failure = Failure{LoadError::NoConnection, "No connection."};
    else if (!profile_.fill || never) failure = Failure{LoadError::NoFill, "No fill for this placement."};
    std::weak_ptr<SecondSdk> self = weak_from_this();
    std::weak_ptr<LoadListener> weakListener = listener;
    deliverAfter(engine_, profile_.loadDelay, [self, weakListener, failure, placementId, fmt] {
        auto sdk = self.lock();
        if (!sdk) return;
        // This is a set, so loading a placement twice still allows one show. A failed load removes
        // nothing: an id loaded earlier stays ready.
        if (!failure) sdk->loaded_.insert(placementId);
        adTrace("second " + fmt +
                (failure ? " failed " + placementId + " " + failure->message : " loaded " + placementId));
        auto l = weakListener.lock();
        if (!l) return;
        if (failure) l->OnOrbiAdsFailedToLoad(placementId, failure->error, failure->message);
        else l->OnOrbiAdsAdLoaded(placementId);
    });
}

void SecondSdk::show(const std::string& placementId, std::shared_ptr<ShowListener> listener) {
    std::string fmt = formatOf(placementId);
    adTrace("second " + fmt + " show " + placementId);
    // Throws before loaded_ is touched, so a loaded placement stays ready for another attempt.
    if (std::find(profile_.raises.begin(), profile_.raises.end(), "show") != profile_.raises.end())
        throw std::runtime_error("The placement " + placementId + " could not be shown.");
    struct Failure {
        ShowError error;
        std::string message;
    };
    std::optional<Failure> failure;
    // None of these failures uses up a loaded placement; a show refused because the screen is
    // taken can be repeated without a new load.
    if (!initialized_) failure = Failure{ShowError::NotInitialized, "The SDK is not initialized."};
    else if (!loaded_.count(placementId)) failure = Failure{ShowError::NotReady, "The placement is not ready."};
    else if (overlay_->showing()) failure = Failure{ShowError::AlreadyShowing, "Another ad is already showing."};
    else if (profile_.showFails) failure = Failure{ShowError::VideoPlayerError, "The video player failed."};
    std::weak_ptr<ShowListener> weakListener = listener;
    if (failure) {
        deliverAfter(engine_, 0, [weakListener, failure, placementId, fmt] {
            adTrace("second " + fmt + " showfailed " + placementId + " " + failure->message);
            if (auto l = weakListener.lock()) l->OnOrbiAdsShowFailure(placementId, failure->error, failure->message);
        });
        return;
    }
    // Used up here rather than on closing, so a load answered while the ad is up counts for the
    // next show.
    loaded_.erase(placementId);
    // Settled at show time; any completion text other than "skipped" counts as completed.
    ShowCompletionState state =
        profile_.completion == "skipped" ? ShowCompletionState::Skipped : ShowCompletionState::Completed;
    overlay_->open({"second", fmt, placementId}, profile_.closeAfter, [weakListener, placementId, fmt, state] {
        adTrace("second " + fmt + " closed " + placementId +
                (state == ShowCompletionState::Skipped ? " skipped" : " completed"));
        if (auto l = weakListener.lock()) l->OnOrbiAdsShowComplete(placementId, state);
    });
    // Copied because the callback holds no reference to the SDK, whose profile may have changed by
    // then.
    bool click = profile_.click;
    deliverAfter(engine_, 0, [weakListener, placementId, fmt, click] {
        adTrace("second " + fmt + " opened " + placementId);
        if (auto l = weakListener.lock()) l->OnOrbiAdsShowStart(placementId);
        if (!click) return;
        adTrace("second " + fmt + " clicked " + placementId);
        // Locked afresh because the listener may have been released during OnOrbiAdsShowStart.
        if (auto l = weakListener.lock()) l->OnOrbiAdsShowClick(placementId);
    });
}

}  // namespace platform::ads

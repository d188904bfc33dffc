#pragma once
// The second ad SDK, simulated: it starts with a game id, then loads and shows ads by placement
// and reports to listeners. The profile's "secondAds" block decides how; every call and event
// writes an `ad second ...` trace line. A placement whose id contains "rewarded" (any case) is
// traced as a rewarded placement, any other as an interstitial one.
#include <memory>
#include <set>
#include <string>

#include "platform/services/profile.h"

namespace platform {
class Engine;
}

namespace platform::ads {

class AdsOverlay;

enum class InitializationError { Unknown, InternalError, InvalidArgument, NoConnection, Unsupported };
enum class LoadError { Unknown, NotInitialized, InternalError, InvalidArgument, NoFill, NoConnection };
enum class ShowError { Unknown, NotInitialized, NotReady, VideoPlayerError, InvalidArgument, AlreadyShowing };
enum class ShowCompletionState { Completed, Skipped };

/// Listeners hold the game's side; the SDK keeps them weakly and drops calls to one that is gone.
class InitializationListener {
public:
    virtual ~InitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void OnOrbiAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnOrbiAdsFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class ShowListener {
public:
    virtual ~ShowListener() = default;
    virtual void OnOrbiAdsShowStart(const std::string& placementId) = 0;
    virtual void OnOrbiAdsShowClick(const std::string& placementId) = 0;
    virtual void OnOrbiAdsShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
    virtual void OnOrbiAdsShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class SecondSdk : public std::enable_shared_from_this<SecondSdk> {
public:
    SecondSdk(Engine& engine, SecondAdsProfile profile, std::shared_ptr<AdsOverlay> overlay);
    static SecondSdk& current();
    static SecondSdk& of(Engine& engine);

    bool isSupported() const;
    /// True once initialisation has succeeded.
    bool isInitialized() const;
    /// Starts the SDK; the listener hears once, after the profile's `initDelay`. A call while
    /// starting or started is ignored.
    void initialize(const std::string& gameId, bool testMode, std::shared_ptr<InitializationListener> listener);
    /// Loads a placement; the listener hears once, after `loadDelay`. Fails before initialisation,
    /// offline, or when the placement does not fill.
    void load(const std::string& placementId, std::shared_ptr<LoadListener> listener);
    /// Shows a loaded placement: show start at the next frame, then complete when it comes down;
    /// or a show failure (not initialised, not loaded, `showFails`, screen taken). A shown
    /// placement must be loaded again. The profile can make the call raise.
    void show(const std::string& placementId, std::shared_ptr<ShowListener> listener);

    /// Tags every later request as child-directed; traced once, and on each load's line.
    void setChildDirected(bool on);
    bool childDirected() const { return childDirected_; }

    bool loaded(const std::string& placementId) const { return loaded_.count(placementId) != 0; }
    SecondAdsProfile& profile() { return profile_; }
    /// "rewarded" or "interstitial", by the placement's id.
    static std::string formatOf(const std::string& placementId);

private:
    Engine& engine_;
    SecondAdsProfile profile_;
    std::shared_ptr<AdsOverlay> overlay_;
    bool starting_ = false, initialized_ = false, childDirected_ = false;
    std::set<std::string> loaded_;
};

}  // namespace platform::ads

#pragma once
// The primary SDK's consent service, simulated, and the consent controller component that a
// scene object carries to gather consent with it.
//
// The service keeps the consent status from run to run in the settings store, under its own key
// (kStatusKey); the profile's "consent" block decides how an update and the form go. Its calls
// and events write `ad primary consent ...` trace lines.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/script.h"
#include "platform/services/profile.h"

namespace platform {
class Engine;
}

namespace platform::ads {

class AdsOverlay;

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
/// "unknown", "notRequired", "required", "obtained" (the profile's spelling).
const char* consentStatusName(ConsentStatus s);

/// What a grown-up chose for the ads in the grown-ups' corner: nothing yet, personalised ads
/// allowed, or not.
enum class AdsChoice { None = 0, Personalised = 1, NonPersonalised = 2 };

enum class DebugGeography { Disabled, EEA, NotEEA };

/// What an update asks with.
struct ConsentRequest {
    bool underAgeOfConsent = false;
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDevices;
};

struct FormError {
    int code = 0;
    std::string message;
};

class ConsentService : public std::enable_shared_from_this<ConsentService> {
public:
    /// Settings-store key of the status, stored as the ConsentStatus number.
    static constexpr const char* kStatusKey = "ads.consentStatus";
    /// Settings-store key of the grown-up's choice, stored as the AdsChoice number.
    static constexpr const char* kChoiceKey = "ads.consentChoice";

    ConsentService(Engine& engine, ConsentProfile profile, std::shared_ptr<AdsOverlay> overlay);
    static ConsentService& current();
    static ConsentService& of(Engine& engine);

    /// The status stored by this or an earlier run (the profile's `stored` replaces it).
    ConsentStatus status();
    /// True exactly when the status allows ads: obtained or not required.
    bool canRequestAds();
    /// Updates the consent information; `done` runs once, after the profile's `delay`, with an
    /// error (offline, or the profile's `update` "error") or with none, the new status stored.
    void requestUpdate(const ConsentRequest& request, std::function<void(const FormError*)> done);
    /// Loads and shows the form when the status is "required"; `done` runs once when the form
    /// is answered (headless: after `formDelay`; desktop: when the player closes it), or at the
    /// next frame when no form is needed.
    void showFormIfRequired(std::function<void(const FormError*)> done);
    bool formShowing() const { return formShowing_; }
    /// A grown-up answered the form in the grown-ups' corner: the status becomes obtained and the
    /// choice is stored; the next ad request follows it.
    void choose(AdsChoice choice);
    /// The stored choice (None until a grown-up has answered).
    AdsChoice choice();
    /// Whether ads may be personalised: a grown-up said yes in the corner, or, with no answer
    /// there, the consent form was completed (obtained).
    bool personalisedAllowed();

    ConsentProfile& profile() { return profile_; }

private:
    ConsentStatus peek();
    void store(ConsentStatus s);
    Engine& engine_;
    ConsentProfile profile_;
    std::shared_ptr<AdsOverlay> overlay_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool loaded_ = false, formShowing_ = false;
};

/// The component that gathers consent: it asks the service for an update (under the age of consent
/// or not, as the caller says; debug geography EEA, no test devices), then shows the form if one
/// is required, and reports once: with an error message, or with none.
class ConsentController : public Script {
public:
    using Done = std::function<void(const std::optional<std::string>& error)>;
    bool canRequestAds() const;
    ConsentStatus status() const;
    void gatherConsent(Done done, bool underAgeOfConsent = false);
};

}  // namespace platform::ads

/*
 * Simulates the consent flow that decides whether ads may be requested and personalised.
 * ConsentController::gatherConsent first asks ConsentService for an update, which stores a new
 * status, and then for the form if ads are still not allowed. Update and form answer later through
 * deliverAfter or the overlay's close callback, never inside the call. Status and choice live in
 * the settings store, with the status also cached in the service; peek() and store() are the paths
 * to that cache.
 */
#include "platform/ads/consent.h"

#include "platform/ads/delivery.h"
#include "platform/ads/install.h"
#include "platform/ads/overlay.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

namespace platform::ads {

const char* consentStatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Unknown: return "unknown";
        case ConsentStatus::NotRequired: return "notRequired";
        case ConsentStatus::Required: return "required";
        case ConsentStatus::Obtained: return "obtained";
    }
    return "unknown";
}

// The inverse of consentStatusName; a string it does not know becomes Unknown.
static ConsentStatus statusFromName(const std::string& n) {
    if (n == "notRequired") return ConsentStatus::NotRequired;
    if (n == "required") return ConsentStatus::Required;
    if (n == "obtained") return ConsentStatus::Obtained;
    return ConsentStatus::Unknown;
}

ConsentService::ConsentService(Engine& engine, ConsentProfile profile, std::shared_ptr<AdsOverlay> overlay)
    : engine_(engine), profile_(std::move(profile)), overlay_(std::move(overlay)) {}

ConsentService& ConsentService::current() { return of(Engine::current()); }

// Installs the services first when one is missing, so the dereference finds a service even on an
// engine made without them.
ConsentService& ConsentService::of(Engine& engine) {
    ensureAdServices(engine);
    return *engine.service<ConsentService>();
}

// Loads the status once and then answers from memory, without the trace line that status() writes.
// A stored number outside 0 to 3, such as 7, counts as Unknown.
ConsentStatus ConsentService::peek() {
    // Read on first use, not at install: the settings file may be opened after the services.
    if (!loaded_) {
        loaded_ = true;
        if (!profile_.stored.empty()) {
            status_ = statusFromName(profile_.stored);
        } else {
            int v = engine_.settings().getInt(kStatusKey);
            status_ = v >= 0 && v <= 3 ? static_cast<ConsentStatus>(v) : ConsentStatus::Unknown;
        }
    }
    return status_;
}

void ConsentService::store(ConsentStatus s) {
    // Forces the first load now; otherwise a later first peek() would load the old status over the
    // new one.
    peek();
    status_ = s;
    // An unchanged status is not written again. The hasKey test still lets the first write through
    // when getInt's answer for an absent key equals the new number.
    if (engine_.settings().getInt(kStatusKey) != static_cast<int>(s) || !engine_.settings().hasKey(kStatusKey))
        engine_.settings().setInt(kStatusKey, static_cast<int>(s));
}

ConsentStatus ConsentService::status() {
    ConsentStatus s = peek();
    adTrace(std::string("primary consent status ") + consentStatusName(s));
    return s;
}

bool ConsentService::canRequestAds() {
    ConsentStatus s = peek();
    bool ok = s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
    adTrace(std::string("primary consent canrequest ") + (ok ? "1" : "0"));
    return ok;
}

void ConsentService::requestUpdate(const ConsentRequest& request, std::function<void(const FormError*)> done) {
    const char* geo = request.debugGeography == DebugGeography::EEA      ? "EEA"
                      : request.debugGeography == DebugGeography::NotEEA ? "notEEA"
                                                                         : "off";
    adTrace(std::string("primary consent update underAge=") + (request.underAgeOfConsent ? "1" : "0") +
            " geography=" + geo + " testDevices=" + std::to_string(request.testDevices.size()));
    // Failure is decided at the time of the call, so a network change during the delay does not
    // alter the answer. Being offline takes precedence over the profile's error.
    std::optional<FormError> error;
    if (!engine_.device().networkReachable()) error = FormError{1, "offline"};
    else if (profile_.update == "error") error = FormError{2, "Consent information could not be updated."};
    // A weak pointer, so a pending answer does not keep the service alive; if the service is gone
    // by then, `done` is not called.
    std::weak_ptr<ConsentService> self = weak_from_this();
    bool underAge = request.underAgeOfConsent;
    deliverAfter(engine_, profile_.delay, [self, error, done, underAge] {
        auto svc = self.lock();
        if (!svc) return;
        if (error) {
            adTrace("primary consent failed " + error->message);
            // The pointer leads into this closure and is good only during the call; a handler that
            // needs the error later must copy it.
            if (done) done(&*error);
            return;
        }
        // Read at delivery rather than at the request, so an answer stored during the delay is
        // taken into account.
        ConsentStatus now = svc->peek();
        // Nobody asks a child: for a user under the age of consent no form is needed (a grown-up's
        // answer given in the corner stays).
        bool child = underAge && svc->profile_.underAge == "noForm";
        // For a grown-up with `required` set, Unknown becomes Required and Obtained stays. With
        // `required` unset, even Obtained becomes NotRequired. A child with Required stored gets
        // NotRequired under "noForm".
        ConsentStatus next =
            child ? (now == ConsentStatus::Obtained ? ConsentStatus::Obtained : ConsentStatus::NotRequired)
            : !svc->profile_.required        ? ConsentStatus::NotRequired
            : now == ConsentStatus::Obtained ? ConsentStatus::Obtained
                                             : ConsentStatus::Required;
        svc->store(next);
        adTrace(std::string("primary consent updated ") + consentStatusName(next));
        if (done) done(nullptr);
    });
}

// The network is checked at the call but the status only at the next frame, so a status stored in
// between decides whether the form opens.
void ConsentService::showFormIfRequired(std::function<void(const FormError*)> done) {
    adTrace("primary consent form load");
    std::weak_ptr<ConsentService> self = weak_from_this();
    bool offline = !engine_.device().networkReachable();
    deliverAfter(engine_, 0, [self, done, offline] {
        auto svc = self.lock();
        if (!svc) return;
        // Tested before the offline case, so a player who needs no form gets no error when
        // offline.
        if (svc->peek() != ConsentStatus::Required) {
            adTrace("primary consent form skipped");
            if (done) done(nullptr);
            return;
        }
        if (offline) {
            FormError e{1, "offline"};
            adTrace("primary consent form failed " + e.message);
            if (done) done(&e);
            return;
        }
        // Set before the form opens and cleared before `done` runs, so a handler that asks
        // formShowing() already sees it closed. A result other than "obtained" leaves the stored
        // status as it was.
        svc->formShowing_ = true;
        adTrace("primary consent form show");
        svc->overlay_->open({"primary", "consent", ""}, svc->profile_.formDelay, [self, done] {
            auto svc = self.lock();
            if (!svc) return;
            svc->formShowing_ = false;
            if (svc->profile_.formResult == "obtained") {
                svc->store(ConsentStatus::Obtained);
                adTrace("primary consent form closed obtained");
                if (done) done(nullptr);
            } else {
                FormError e{3, "The consent form could not be completed."};
                adTrace("primary consent form failed " + e.message);
                if (done) done(&e);
            }
        });
    });
}

void ConsentService::choose(AdsChoice choice) {
    // Either choice, even a refusal of personalised ads, makes the status Obtained, so ads may be
    // requested; only the choice key tells the two apart.
    store(ConsentStatus::Obtained);
    engine_.settings().setInt(kChoiceKey, static_cast<int>(choice));
    adTrace(std::string("primary consent choice ") + (choice == AdsChoice::Personalised      ? "personalised"
                                                      : choice == AdsChoice::NonPersonalised ? "nonPersonalised"
                                                                                             : "none"));
}

AdsChoice ConsentService::choice() {
    int v = engine_.settings().getInt(kChoiceKey);
    return v >= 0 && v <= 2 ? static_cast<AdsChoice>(v) : AdsChoice::None;
}

// An explicit choice outweighs the status: NonPersonalised gives false although choose() also
// stored Obtained. With no choice, NotRequired gives false too, since only Obtained counts as a
// yes.
bool ConsentService::personalisedAllowed() {
    AdsChoice c = choice();
    return c == AdsChoice::Personalised || (c == AdsChoice::None && peek() == ConsentStatus::Obtained);
}

// --- the controller component ---------------------------------------------------------------

bool ConsentController::canRequestAds() const { return ConsentService::of(engine()).canRequestAds(); }

ConsentStatus ConsentController::status() const { return ConsentService::of(engine()).status(); }

void ConsentController::gatherConsent(Done done, bool underAgeOfConsent) {
    ConsentRequest request;
    request.underAgeOfConsent = underAgeOfConsent;
    request.debugGeography = DebugGeography::EEA;
    request.testDevices = {};
    std::weak_ptr<Script> self = weak_from_this();
    ConsentService::of(engine()).requestUpdate(request, [self, done](const FormError* error) {
        // Nothing is reported once the component is gone. An empty `done` also ends here, so the
        // form is not shown without a listener.
        if (self.expired() || !done) return;
        if (error) {
            done(error->message);
            return;
        }
        ConsentService& svc = ConsentService::current();
        // A successful update leaves NotRequired, Required or Obtained, so the form step is
        // normally reached only with Required.
        if (svc.canRequestAds()) {
            done(std::nullopt);
            return;
        }
        svc.showFormIfRequired([self, done](const FormError* formError) {
            if (self.expired()) return;
            done(formError ? std::optional<std::string>(formError->message) : std::nullopt);
        });
    });
}

}  // namespace platform::ads

using platform::ads::ConsentController;
PLATFORM_SCRIPT(ConsentController, t) {}

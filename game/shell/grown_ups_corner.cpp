/*
 * Puts a small set of adult-only pages behind the parental gate and draws them as an overlay
 * dialog. Open asks the gate, and a right answer moves page_ from Closed to Main; from there the
 * consent form can be reached and left again. While asking_ is set, update watches for a gate that
 * went away or a privacy panel that was confirmed. The window fetches the dialog through
 * CornerPanels, which calls panels, and the buttons built there lead back into the methods, most
 * of which do nothing while the corner is closed.
 */
#include "game/shell/grown_ups_corner.h"

#include <algorithm>

#include "game/ad_manager/mob_ads_network.h"
#include "game/shell/privacy_policy.h"
#include "game/sounds/sound_manager.h"
#include "platform/ads/consent.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/core/trace.h"
#include "platform/kit/parental_gate.h"

using namespace platform;
using platform::ads::AdsChoice;
using platform::ads::ConsentService;

PLATFORM_SCRIPT(GrownUpsCorner, t) {
    t.field("privacyText", &GrownUpsCorner::privacyText);
    t.field("privacy", &GrownUpsCorner::privacy);
    t.op("Open", &GrownUpsCorner::Open);
    t.op("Close", &GrownUpsCorner::Close);
    t.op("ShowConsentForm", &GrownUpsCorner::ShowConsentForm);
    t.op("BackToMain", &GrownUpsCorner::BackToMain);
    t.op("Consent", &GrownUpsCorner::Consent);
    t.op("DoNotConsent", &GrownUpsCorner::DoNotConsent);
    t.op("OpenStorePage", &GrownUpsCorner::OpenStorePage);
}

namespace {
// What the window draws of the corner; it lives as long as the script.
class CornerPanels : public OverlayProvider {
public:
    explicit CornerPanels(GrownUpsCorner* corner) : corner_(corner) {}
    void overlayPanels(std::vector<OverlayPanel>& out) override { corner_->panels(out); }
    void answeredByPerson() override {}

private:
    GrownUpsCorner* corner_;
};

// Both answers look the same: neither is the one a parent is pushed towards.
const Color kAnswer{0.42f, 0.5f, 0.68f, 1};
const Color kAction{0.4f, 0.55f, 0.75f, 1};
}  // namespace

void GrownUpsCorner::start() {
    provider_ = std::make_shared<CornerPanels>(this);
    OverlayProviders::of(engine()).add(provider_);
}

// Hands back whatever is still held: the admission if a page is open, the gate if the question is
// still up. Otherwise either would outlast the script that asked for it.
void GrownUpsCorner::onDestroy() {
    if (page_ != Page::Closed) engine().parentalGate().admit(false);
    if (asking_) engine().parentalGate().close();
    provider_.reset();
}

void GrownUpsCorner::Open() {
    // One question at a time: a second press is dropped while the gate is up or a page is open.
    if (asking_ || page_ != Page::Closed) return;
    asking_ = true;
    std::weak_ptr<Script> self = weak_from_this();
    engine().parentalGate().ask("grown-ups corner", [this, self] {
        // The answer may come after the script is gone, so the weak pointer is tested before any
        // member is touched.
        if (self.expired()) return;
        asking_ = false;
        page_ = Page::Main;
        engine().parentalGate().admit(true);
        trace("corner", "open");
        // A rate question that waited for a grown-up comes now, over the corner.
        engine().ratePopup().grownUpArrived();
    });
}

void GrownUpsCorner::update() {
    if (!asking_) return;
    // The gate went away unanswered (its close picture, or locked after wrong answers), or the
    // panel under it was confirmed: nothing opens, and the gate does not linger.
    bool panelUp = privacy && privacy->privacyPanel && privacy->privacyPanel->activeSelf();
    // A right answer clears asking_ in Open's callback, so a hidden gate with asking_ still set
    // means that nobody passed it.
    if (!engine().parentalGate().shown()) {
        asking_ = false;
        if (privacy) privacy->HidePrivacy();
    } else if (privacy && !panelUp) {
        asking_ = false;
        engine().parentalGate().close();
    }
}

void GrownUpsCorner::Close() { leave(true); }

// The page is marked closed before anything else is called, so a second call ends at the check
// above and the admission is taken back once.
void GrownUpsCorner::leave(bool read) {
    if (page_ == Page::Closed) return;
    page_ = Page::Closed;
    engine().parentalGate().admit(false);
    trace("corner", "closed");
    if (privacy && read) privacy->PrivacyOkay();  // the grown-up has read the privacy text
}

void GrownUpsCorner::ShowConsentForm() {
    if (page_ == Page::Closed) return;
    page_ = Page::ConsentForm;
    trace("corner", "consent form");
}

void GrownUpsCorner::BackToMain() {
    if (page_ == Page::Closed) return;
    page_ = Page::Main;
}

void GrownUpsCorner::Consent() { answer(true); }
void GrownUpsCorner::DoNotConsent() { answer(false); }

// Counts only while the form is showing. The first answer returns to Main, so a second press of
// either button is ignored and cannot overwrite the choice.
void GrownUpsCorner::answer(bool personalised) {
    if (page_ != Page::ConsentForm) return;
    ConsentService::of(engine()).choose(personalised ? AdsChoice::Personalised : AdsChoice::NonPersonalised);
    page_ = Page::Main;  // back to the corner, where the new answer reads
}

void GrownUpsCorner::OpenStorePage() {
    if (page_ == Page::Closed) return;
    engine().device().openURL("market://details?id=" + engine().device().packageId());
}

std::string GrownUpsCorner::adsStatusLine() const {
    MobAdsNetwork* ads = MobAdsNetwork::instance.get();
    if (!ads) return "Ads: none in this run.";
    // Taken from the ad request itself and not from the stored choice, so the line tells what
    // requests ask for now.
    bool npa = ads->adRequest().nonPersonalizedAds;
    ConsentService& consent = ConsentService::of(engine());
    // A choice made in the corner is named ahead of the consent form's answer. With no choice and
    // a status of Obtained, the line ends in "(the consent form's answer)."
    std::string who = consent.choice() != AdsChoice::None                          ? "your choice"
                      : consent.status() == platform::ads::ConsentStatus::Obtained ? "the consent form's answer"
                                                                                   : "nobody has chosen yet";
    return std::string(npa ? "Ads now: non-personalised" : "Ads now: personalised allowed") + " (" + who + ").";
}

// Builds the dialog afresh from page_ at each call, so a page change needs no redraw step; a
// closed corner adds no panel.
void GrownUpsCorner::panels(std::vector<OverlayPanel>& out) {
    if (page_ == Page::Closed) return;
    OverlayPanel p;
    p.kind = OverlayPanel::Kind::Dialog;
    p.color = {0.96f, 0.96f, 0.98f, 1};
    std::weak_ptr<Script> weak = weak_from_this();
    // Wraps a method as a button press that does nothing once the script has gone, since the
    // window may hold the button longer.
    auto call = [weak, this](void (GrownUpsCorner::*op)()) {
        return [weak, this, op] {
            if (!weak.expired()) (this->*op)();
        };
    };
    OverlayButton close{"close", {0, 0, 0, 1}, {}};
    close.closeIcon = true;
    if (page_ == Page::Main) {
        p.title = "For grown-ups";
        // Splits the text at line breaks. For "ab\ncd", size 5, the break at 2 gives "ab" and
        // moves at to 3; no further break is found, so end becomes 5, "cd" is added and at becomes
        // 6, which ends the loop. Because of the <=, an empty text still gives one empty line.
        for (std::size_t at = 0; at <= privacyText.size();) {
            std::size_t end = std::min(privacyText.find('\n', at), privacyText.size());
            p.lines.push_back(privacyText.substr(at, end - at));
            at = end + 1;
        }
        p.lines.push_back(adsStatusLine());
        close.press = call(&GrownUpsCorner::Close);
        p.buttons.push_back(close);
        p.buttons.push_back({"Ad choices", kAction, call(&GrownUpsCorner::ShowConsentForm)});
        p.buttons.push_back({"Store page", kAction, call(&GrownUpsCorner::OpenStorePage)});
    } else {
        p.title = "Your privacy choices";
        p.lines = {"May this game and its partners use data to", "personalise the ads? Ads are marked as a",
                   "child's either way. You can change this later", "here, in the grown-ups' corner.", adsStatusLine()};
        // On the form the close picture goes one page back and records no answer; only on the main
        // page does it leave the corner.
        close.press = call(&GrownUpsCorner::BackToMain);
        p.buttons.push_back(close);
        p.buttons.push_back({"Do not consent", kAnswer, call(&GrownUpsCorner::DoNotConsent)});
        p.buttons.push_back({"Consent", kAnswer, call(&GrownUpsCorner::Consent)});
    }
    out.push_back(std::move(p));
}

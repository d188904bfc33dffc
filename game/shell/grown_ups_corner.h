#pragma once
// The grown-ups' corner: one place behind the grown-up gate, in words for the parent. It holds
// the privacy text (what the game sends), the ad consent choice (the stored answer, the form with
// two equal buttons and the way to change it), the rate question when one waits, and the store
// link. The child's screens keep no words; this is drawn over the game by the window, like the
// gate that leads to it.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/overlay_provider.h"
#include "platform/core/script.h"

class PrivacyPolicy;

class GrownUpsCorner : public platform::Script {
public:
    /// The privacy text (scene data), its lines parted by "\n".
    std::string privacyText;
    /// The privacy panel shown under the gate and the corner (the main menu's own popup).
    platform::Ref<PrivacyPolicy> privacy;

    enum class Page { Closed, Main, ConsentForm };

    void start() override;
    void update() override;
    void onDestroy() override;

    /// Bound to the privacy button: asks the gate, then opens the corner.
    void Open();
    /// Leaves the corner (its close picture on the main page): back to the menu.
    void Close();
    /// The ad choice form, and back from it.
    void ShowConsentForm();
    void BackToMain();
    /// The form's two answers: they store the choice and apply it to the next ad request.
    void Consent();
    void DoNotConsent();
    void OpenStorePage();

    Page page() const { return page_; }
    bool asking() const { return asking_; }
    /// What the corner shows now (nothing while closed).
    void panels(std::vector<platform::OverlayPanel>& out);
    /// The stored answer in words.
    std::string adsStatusLine() const;

private:
    void answer(bool personalised);
    void leave(bool read);
    std::shared_ptr<platform::OverlayProvider> provider_;
    Page page_ = Page::Closed;
    bool asking_ = false;  ///< the gate is up for the corner
};

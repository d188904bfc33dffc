/*
 * Shows and hides the panel and keeps MainMenu::ExitIsOk in step with it: false on showing, true
 * again on both ways out.
 */
#include "game/shell/privacy_policy.h"

#include "game/shell/main_menu.h"
#include "game/sounds/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

using namespace platform;

PLATFORM_SCRIPT(PrivacyPolicy, t) {
    t.field("privacyPanel", &PrivacyPolicy::privacyPanel);
    t.op("ShowPrivacy", &PrivacyPolicy::ShowPrivacy);
    t.op("PrivacyOkay", &PrivacyPolicy::PrivacyOkay);
    t.op("HidePrivacy", &PrivacyPolicy::HidePrivacy);
}

// The flag is cleared even when no panel is set, so each call needs a PrivacyOkay or HidePrivacy
// after it, or the flag stays false until the menu starts again.
void PrivacyPolicy::ShowPrivacy() {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    *MainMenu::ExitIsOk = false;
    if (privacyPanel) privacyPanel->setActive(true);
}

void PrivacyPolicy::PrivacyOkay() {
    SoundManager::effect(&SoundManager::buttonClick);
    engine().settings().setInt("Privacy", 1);
    if (privacyPanel) privacyPanel->setActive(false);
    *MainMenu::ExitIsOk = true;
}

void PrivacyPolicy::HidePrivacy() {
    if (privacyPanel) privacyPanel->setActive(false);
    *MainMenu::ExitIsOk = true;
}

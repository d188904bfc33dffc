#include "game/shell/main_menu.h"

#include "game/ad_manager/mob_ads_network.h"
#include "game/shell/routing.h"
#include "game/sounds/sound_manager.h"
#include "platform/core/script_registry.h"

using namespace platform;

EngineLocal<bool> MainMenu::ExitIsOk;

PLATFORM_SCRIPT(MainMenu, t) {
    t.field("PrivacyBox", &MainMenu::PrivacyBox);
    t.field("SettingButton", &MainMenu::SettingButton);
    t.field("PrivacyPolicy", &MainMenu::PrivacyPolicy);
    t.field("RateUs", &MainMenu::RateUs);
    t.op("PlayFunction", &MainMenu::PlayFunction);
    t.op("waitingforSound", &MainMenu::waitingforSound);
    t.op("RateUsButton", &MainMenu::RateUsButton);
}

void MainMenu::start() {
    // A child playing must never see the screen dim; one finger at a time until the stretch stage.
    engine().device().setKeepAwake(true);
    engine().input().setMultiTouchEnabled(false);
    if (auto* ads = MobAdsNetwork::instance.get()) ads->ShowBanner();
    if (PrivacyBox) PrivacyBox->setActive(false);
    *ExitIsOk = true;
}

void MainMenu::PlayFunction() {
    // Only these three go dead: Play itself stays pressable, the scene leaves half a second later.
    if (SettingButton) SettingButton->setInteractable(false);
    if (PrivacyPolicy) PrivacyPolicy->setInteractable(false);
    if (RateUs) RateUs->setInteractable(false);
    SoundManager::effect(&SoundManager::PlayGamesound);
    invoke("waitingforSound", 0.5);
}

void MainMenu::waitingforSound() { routing::loadThroughLoadingScreen("SelectionScene"); }

void MainMenu::RateUsButton() {
    platform::log("iser");
    SoundManager::effect(&SoundManager::NormalButtonSound);
    engine().device().openURL("market://details?id=" + engine().device().packageId());
}

/*
 * Polls the back key in each update and opens the popup when MainMenu's ExitIsOk flag allows it
 * and the settings panel is not showing. Yes quits the application, while No hides the popup and
 * its dark backdrop again.
 */
#include "game/shell/exit_pop_up.h"

#include "game/shell/main_menu.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

using namespace platform;

PLATFORM_SCRIPT(ExitPopUp, t) {
    t.field("ExitPopBg", &ExitPopUp::ExitPopBg);
    t.field("blackTexture", &ExitPopUp::blackTexture);
    t.field("SettingPannal", &ExitPopUp::SettingPannal);
    t.field("buttonAudioSource", &ExitPopUp::buttonAudioSource);
    t.field("buttonClickSound", &ExitPopUp::buttonClickSound);
    t.op("YesButton", &ExitPopUp::YesButton);
    t.op("NoButton", &ExitPopUp::NoButton);
}

void ExitPopUp::start() {
    // Hidden whatever state the scene was saved in, because update takes an active popup as
    // already open and would never react to the key.
    if (ExitPopBg) ExitPopBg->setActive(false);
    if (blackTexture) blackTexture->setActive(false);
}

void ExitPopUp::update() {
    if (!*MainMenu::ExitIsOk || !engine().input().backKeyHeld()) return;
    // Once shown, the popup's own flag keeps a held key from opening it again.
    if (!ExitPopBg || ExitPopBg->activeSelf()) return;
    // Judged by the whole hierarchy, so a settings panel under a hidden parent does not block the
    // popup.
    if (SettingPannal && SettingPannal->activeInHierarchy()) return;
    platform::log("Exit Button Pressed");
    ExitPopBg->setActive(true);
    if (blackTexture) blackTexture->setActive(true);
}

void ExitPopUp::click() {
    if (auto* src = buttonAudioSource.get()) src->playOneShot(buttonClickSound);
}

void ExitPopUp::YesButton() {
    click();
    engine().device().quit();
}

void ExitPopUp::NoButton() {
    click();
    if (ExitPopBg) ExitPopBg->setActive(false);
    if (blackTexture) blackTexture->setActive(false);
}

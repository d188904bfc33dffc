/*
 * Steps through a list of items by hiding the one at the shared index, moving the index by one and
 * showing the new one. Each step also brings back the button for the opposite direction, and
 * reaching an end hides the button that led there.
 */
#include "game/shell/button_handler.h"

#include "game/sounds/sound_manager.h"
#include "platform/core/script_registry.h"

using namespace platform;

EngineLocal<int> ButtonHandler::clothCount;

PLATFORM_SCRIPT(ButtonHandler, t) {
    t.field("cloths", &ButtonHandler::cloths);
    t.field("nextBtn", &ButtonHandler::nextBtn);
    t.field("previousBtn", &ButtonHandler::previousBtn);
    t.op("nextCupboard", &ButtonHandler::nextCupboard);
    t.op("previousCupboard", &ButtonHandler::previousCupboard);
}

// Resets only the index and touches no item, so the scene must begin with item 0 shown.
void ButtonHandler::start() { *clothCount = 0; }

void ButtonHandler::showItem(int index, bool on) {
    // The count is shared: another, longer cupboard may have moved it past this one's items.
    if (index < 0 || index >= static_cast<int>(cloths.size())) return;
    if (auto& item = cloths[static_cast<std::size_t>(index)]) item->setActive(on);
}

void ButtonHandler::nextCupboard() {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    int& count = *clothCount;
    int last = static_cast<int>(cloths.size()) - 1;
    if (count < last) {
        showItem(count, false);
        ++count;
        showItem(count, true);
        if (previousBtn) previousBtn->setActive(true);
    }
    // Tested after the move, so the press that reaches the end hides the button. With three items,
    // last is 2: the first press goes to 1, the second to 2 and hides Next.
    if (count == last) {
        if (nextBtn) nextBtn->setActive(false);
        platform::log("NextOFF");
    } else {
        platform::log("NextON");
    }
}

void ButtonHandler::previousCupboard() {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    int& count = *clothCount;
    if (count > 0) {
        showItem(count, false);
        --count;
        showItem(count, true);
        if (nextBtn) nextBtn->setActive(true);
    }
    if (count == 0) {
        if (previousBtn) previousBtn->setActive(false);
        platform::log("PreviousOFF");
    } else {
        platform::log("PreviousON");
    }
}

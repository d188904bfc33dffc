/*
 * Shows one item of the neighbouring ButtonHandler and sets the shared index and both arrows to
 * match, so later presses continue from there. It must start after that ButtonHandler, whose own
 * start puts the index back to 0.
 */
#include "shell/cupboard_shows_finished.h"

#include <string>

#include "platform/engine.h"
#include "platform/script_registry.h"
#include "platform/trace.h"
#include "shell/button_handler.h"
#include "shell/game_manager.h"

using namespace platform;

PLATFORM_SCRIPT(CupboardShowsFinished, t) {}

void CupboardShowsFinished::start() {
    ButtonHandler* cupboard = gameObject().getScript<ButtonHandler>();
    int finished = GameManager::Instance()->FinishedSlime;
    // Before any slime is finished the value is -1, and the cupboard keeps its opening state.
    if (!cupboard || finished < 0 || finished >= static_cast<int>(cupboard->cloths.size())) return;
    int& shown = *ButtonHandler::clothCount;
    for (std::size_t i = 0; i < cupboard->cloths.size(); ++i)
        if (auto& item = cupboard->cloths[i]) item->setActive(static_cast<int>(i) == finished);
    shown = finished;
    // With three items, a finished value of 2 hides Next and shows Previous; 0 does the reverse.
    if (cupboard->nextBtn) cupboard->nextBtn->setActive(finished < static_cast<int>(cupboard->cloths.size()) - 1);
    if (cupboard->previousBtn) cupboard->previousBtn->setActive(finished > 0);
    trace("cupboard", std::to_string(finished));
}

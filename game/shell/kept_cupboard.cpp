/*
 * Swaps the stock items of the ButtonHandler on the same object for one new child per decoded
 * record, each with the box and position of `jarLike`. All of it happens once, in start(). If the
 * handler, the model jar or its box is absent, or nothing was kept, the stock items stay
 * untouched.
 */
#include "game/shell/kept_cupboard.h"

#include <string>

#include "game/shell/button_handler.h"
#include "game/shell/kept_slimes.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/script_registry.h"
#include "platform/core/trace.h"

using namespace platform;

PLATFORM_SCRIPT(KeptCupboard, t) { t.field("jarLike", &KeptCupboard::jarLike); }

void KeptCupboard::start() {
    ButtonHandler* cupboard = gameObject().getScript<ButtonHandler>();
    if (!cupboard || !jarLike || !jarLike->uiRect()) return;
    std::vector<KeptSlime> kept = keptSlimes(engine());
    if (kept.empty()) return;
    for (auto& stock : cupboard->cloths)
        if (stock) stock->setActive(false);
    // Cleared only after the loop above has hidden the stock jars, since the list is how they are
    // reached.
    cupboard->cloths.clear();
    GameObject* parent = jarLike->parent();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        auto item = parent->addChild("Kept" + std::to_string(i));
        item->addUiRect() = *jarLike->uiRect();
        item->setLocalPosition(jarLike->localPosition());
        // The picture is moved out, so after this loop only the size of `kept` still counts.
        item->addSpritePicture() = std::move(kept[i].picture);
        item->setActive(i == 0);
        cupboard->cloths.push_back(item->ref());
    }
    *ButtonHandler::clothCount = 0;
    // Browsing starts at item 0: Previous is off, and Next works from two items up.
    if (cupboard->nextBtn) cupboard->nextBtn->setActive(kept.size() > 1);
    if (cupboard->previousBtn) cupboard->previousBtn->setActive(false);
    trace("cupboard", std::to_string(kept.size()) + " kept");
}

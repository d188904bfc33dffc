/*
 * Gathers the objects set in `parts`, has the draw list make one picture of them and leaves it in
 * GameManager's madePicture, from where keepFinishedSlime takes it. Another call replaces the
 * earlier picture.
 */
#include "game/shell/takes_slime_picture.h"

#include <string>

#include "game/state/game_manager.h"
#include "platform/core/draw_list.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/core/trace.h"

using namespace platform;

PLATFORM_SCRIPT(TakesSlimePicture, t) {
    t.field("parts", &TakesSlimePicture::parts);
    t.op("TakePicture", &TakesSlimePicture::TakePicture);
}

void TakesSlimePicture::TakePicture() {
    std::vector<GameObject*> roots;
    // Unset references are dropped, so the list holds no nulls.
    for (auto& p : parts)
        if (p) roots.push_back(p.get());
    GameManager::Instance()->madePicture = DrawList::pictureOf(engine(), roots);
    trace("picture", std::to_string(GameManager::Instance()->madePicture.layers.size()) + " layers");
}

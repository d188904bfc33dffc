/*
 * Watches the hands' stretch counts each frame and, once they reach the goal, runs the finale a
 * single time. The chosen style goes into GameManager first; then the slime is kept, the
 * celebration and cheer start, and the objects in showWithIt appear.
 */
#include "game/palette_decoration/slime_finale.h"

#include <string>

#include "game/palette_decoration/pink_slime_stretch_collision.h"
#include "game/shell/kept_slimes.h"
#include "game/sounds/sound_manager.h"
#include "game/state/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/core/trace.h"

using namespace platform;

PLATFORM_SCRIPT(SlimeFinale, t) {
    t.field("hands", &SlimeFinale::hands);
    t.field("stretchesToFinish", &SlimeFinale::stretchesToFinish);
    t.field("showWithIt", &SlimeFinale::showWithIt);
}

void SlimeFinale::update() {
    if (done_) return;
    // Summed anew each frame: hands at 2 and 1 make 3, which meets the default goal. An empty
    // entry or an object without the contact script adds nothing.
    int stretches = 0;
    for (const auto& hand : hands)
        if (auto* c = hand ? hand->getScript<PinkSlimeStrecthCollision>() : nullptr) stretches += c->count;
    if (stretches < stretchesToFinish) return;
    // From the next frame on, update() returns at its top, so a slime is counted and kept once.
    done_ = true;
    int style = GameManager::Instance()->SelectedLevel;
    GameManager::Instance()->FinishedSlime = style;
    ++GameManager::Instance()->FinishedSlimeCount;
    trace("finale", std::to_string(style));
    keepFinishedSlime(engine());
    engine().touchAnswers().celebrate(engine());
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayCherUp();
    for (const auto& o : showWithIt)
        if (o) o->setActive(true);
}

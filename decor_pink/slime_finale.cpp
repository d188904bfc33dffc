/*
 * Polls the stretching hands every frame and sets off the finale once their counts add up to
 * stretchesToFinish. It then records the slime in GameManager, keeps it, and starts the
 * celebration.
 */
#include "decor_pink/slime_finale.h"

#include <string>

#include "audio/sound_manager.h"
#include "decor_pink/pink_slime_stretch_collision.h"
#include "platform/engine.h"
#include "platform/script_registry.h"
#include "platform/trace.h"
#include "shell/kept_slimes.h"
#include "state/game_manager.h"

using namespace platform;

PLATFORM_SCRIPT(SlimeFinale, t) {
    t.field("hands", &SlimeFinale::hands);
    t.field("stretchesToFinish", &SlimeFinale::stretchesToFinish);
    t.field("showWithIt", &SlimeFinale::showWithIt);
}

void SlimeFinale::update() {
    if (done_) return;
    int stretches = 0;
    // Summed afresh each frame; counts of 2 and 1 reach a target of 3, and an empty hand adds
    // nothing.
    for (const auto& hand : hands)
        if (auto* c = hand ? hand->getScript<PinkSlimeStrecthCollision>() : nullptr) stretches += c->count;
    if (stretches < stretchesToFinish) return;
    // Set first, so FinishedSlimeCount rises once per finale.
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

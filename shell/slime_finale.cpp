/*
 * Compares the slime's sprite pointer with the last one seen and counts the changes. When the
 * count reaches stretchesToFinish it records the finished style and starts the celebration, and
 * done_ keeps that from happening again.
 */
#include "shell/slime_finale.h"

#include <string>

#include "audio/sound_manager.h"
#include "platform/engine.h"
#include "platform/script_registry.h"
#include "platform/trace.h"
#include "shell/game_manager.h"

using namespace platform;

PLATFORM_SCRIPT(SlimeFinale, t) {
    t.field("madeSlime", &SlimeFinale::madeSlime);
    t.field("stretchesToFinish", &SlimeFinale::stretchesToFinish);
}

void SlimeFinale::start() {
    // The picture present at the start is the baseline, so it does not count as a stretch.
    if (madeSlime && madeSlime->spriteRenderer()) seen_ = madeSlime->spriteRenderer()->sprite;
}

void SlimeFinale::update() {
    if (done_ || !madeSlime || !madeSlime->spriteRenderer()) return;
    const Sprite* now = madeSlime->spriteRenderer()->sprite;
    if (now == seen_) return;
    seen_ = now;
    // With the default of 4, three changes return here and the fourth goes on.
    if (++stretches_ < stretchesToFinish) return;
    done_ = true;
    int style = GameManager::Instance()->SelectedLevel;
    GameManager::Instance()->FinishedSlime = style;
    trace("finale", std::to_string(style));
    engine().feel().celebrate(engine());
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayCherUp();
}

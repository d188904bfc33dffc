#include "game/rainbow_decoration/rainbow_hand_work.h"

#include "game/making/tool_drags.h"
#include "game/rainbow_decoration/rainbow_chain_words.h"
#include "game/sounds/sound_manager.h"
#include "platform/core/script_registry.h"
#include "platform/core/trace.h"

using namespace platform;
using namespace rainbow_chain;

PLATFORM_SCRIPT(RainBOwHandWorlk, t) {
    t.field("MIxture", &RainBOwHandWorlk::MIxture);
    t.field("HAnd", &RainBOwHandWorlk::HAnd);
    t.field("MixtureSpriteChange", &RainBOwHandWorlk::MixtureSpriteChange);
    t.field("CountHands", &RainBOwHandWorlk::CountHands);
    t.field("NextStretchBtn", &RainBOwHandWorlk::NextStretchBtn);
    t.field("RainBOwHandScene", &RainBOwHandWorlk::RainBOwHandScene);
    t.field("RainBOwStrectchScene", &RainBOwHandWorlk::RainBOwStrectchScene);
    t.field("Hand1", &RainBOwHandWorlk::Hand1);
    t.field("SettingBtn", &RainBOwHandWorlk::SettingBtn);
    t.field("kneadSoundStopsOnRelease", &RainBOwHandWorlk::kneadSoundStopsOnRelease);
    t.op("RainBowHandMethod", &RainBOwHandWorlk::RainBowHandMethod);
    t.op("RainbowStretchScene", &RainBOwHandWorlk::RainbowStretchScene);
}

void RainBOwHandWorlk::start() {
    if (SettingBtn) SettingBtn->setInteractable(true);
}

void RainBOwHandWorlk::takeSprite(int index) {
    if (!MIxture || !MIxture->spriteRenderer()) return;
    if (index < 0 || index >= static_cast<int>(MixtureSpriteChange.size())) return;
    MIxture->spriteRenderer()->setSprite(MixtureSpriteChange[static_cast<std::size_t>(index)]);
}

// One fold per press; the third also brings the kneading hand in.
void RainBOwHandWorlk::onPointerDown() {
    SoundManager::effect(&SoundManager::slimeFold);
    if (Hand1) Hand1->setActive(false);
    // While the hand is on its way in, a press counts like any press after the third: repeating
    // the third press would start a second entry and put a second drag handler on the hand.
    if (handEntering_) return;
    switch (CountHands) {
        case 0:
            takeSprite(0);
            CountHands = 1;
            break;
        case 1:
            takeSprite(1);
            CountHands = 2;
            break;
        case 2:
            takeSprite(2);
            handEntering_ = true;
            chain().localMove(HAnd, {0.58f, -4.78f, 0}, 0.5f, Linear, [this] {
                // The handler records the hand's place here as its circling centre when it starts.
                if (HAnd) HAnd->addScript<ToolDrags>();
                CountHands = 3;
                handEntering_ = false;
            });
            break;
        default: break;
    }
}

// Every drag frame starts one more chain for the stage it finds; the stage moves on when the first
// of them completes, so with a steady drag each stage lasts one chain, 0.9 s.
void RainBOwHandWorlk::RainBowHandMethod() {
    SoundManager::loop(&SoundManager::handMovement);
    const int stage = CountHands;
    if (stage < 3 || stage > 5) return;
    chain()
        .fade(MIxture, 0, 0.4f, Linear, [this, stage] { takeSprite(stage); })
        .fade(MIxture, 1, 0.5f, Linear, [this, stage] {
            if (stage == 3) {
                CountHands = 4;
            } else if (stage == 4) {
                CountHands = 5;
            } else {
                SoundManager::effect(&SoundManager::TaskComplete);
                log("ShowBtn:");
                if (NextStretchBtn) NextStretchBtn->setActive(true);
            }
        });
}

void RainBOwHandWorlk::RainbowStretchScene() {
    if (SettingBtn) SettingBtn->setInteractable(false);
    SoundManager::effect(&SoundManager::NormalButtonSound);
    if (RainBOwStrectchScene) RainBOwStrectchScene->setActive(true);
    if (RainBOwHandScene) RainBOwHandScene->setActive(false);
    log("in btn");
}

/*
 * Turns the drag frames of the hand into a run of picture fades, then hands the scene over to the
 * stretch stage. start() slides the hand in and makes it draggable only at the end of the slide.
 * From then on PinkSlimeToolDrag calls HandWorkingPinkSlime, which picks the fade by `count`; the
 * end of a fade writes `count`, and the drag handler reads it too, to know when the kneading is
 * over.
 */
#include "game/palette_decoration/pink_slime_hand_work.h"

#include "game/palette_decoration/pink_slime_tool_drag.h"
#include "game/sounds/sound_manager.h"
#include "platform/core/script_registry.h"

using namespace platform;

PLATFORM_SCRIPT(PinkSlimeHandWork, t) {
    t.field("count", &PinkSlimeHandWork::count);
    t.field("PinkSlimeHandsArray", &PinkSlimeHandWork::PinkSlimeHandsArray);
    t.field("HandWorking", &PinkSlimeHandWork::HandWorking);
    t.field("pinkSlimeStretchBtn", &PinkSlimeHandWork::pinkSlimeStretchBtn);
    t.field("pinkSlimehand", &PinkSlimeHandWork::pinkSlimehand);
    t.field("pinkSlimeStrectch", &PinkSlimeHandWork::pinkSlimeStrectch);
    t.field("Hand4", &PinkSlimeHandWork::Hand4);
    t.field("SettingBtn", &PinkSlimeHandWork::SettingBtn);
    t.op("HandWorkingPinkSlime", &PinkSlimeHandWork::HandWorkingPinkSlime);
    t.op("NexttoStrecth", &PinkSlimeHandWork::NexttoStrecth);
    t.op("NexttoStrecthBlue", &PinkSlimeHandWork::NexttoStrecthBlue);
}

void PinkSlimeHandWork::start() {
    // The handler starts where the slide ends: that is the centre of the hand's circling.
    chain().localMove(HandWorking, {0, -4.73f, 0}, 0.5f, Ease::Linear,
                      [this] { HandWorking->addScript<PinkSlimeToolDrag>(); });
    SettingBtn->setInteractable(true);
}

void PinkSlimeHandWork::HandWorkingPinkSlime() {
    Hand4->setActive(false);
    SoundManager::loop(&SoundManager::handMovement);
    // Steps 0 to 6 fade to frame c + 1, so they reach frame 7 at most. Frame 8 belongs to the last
    // step, which leaves `count` at 7.
    if (count >= 0 && count <= 6) kneadingStep(count);
    else if (count == 7) lastKneadingStep();
}

void PinkSlimeHandWork::kneadingStep(int c) {
    // No guard against a run already under way: every run of one step fades the same frames to
    // the same alphas and sets the same count.
    const auto& frames = PinkSlimeHandsArray;
    chain().fade(frames[c + 1], 1.0f, 0.4f, Ease::Linear).fade(frames[c], 0.0f, 0.2f, Ease::Linear, [this, c] {
        count = c + 1;
        // c == 6 is the fade from frame 6 to frame 7. `count` is now 7, so the next drag frame
        // goes to lastKneadingStep.
        if (c == 6) pinkSlimeStretchBtn->setActive(true);
    });
}

void PinkSlimeHandWork::lastKneadingStep() {
    const auto& frames = PinkSlimeHandsArray;
    chain()
        .fade(frames[7], 0.0f, 0.2f, Ease::Linear,
              [this] {
                  // Frame 8 turns opaque at once when frame 7 has gone; the fade after it ends at
                  // the same alpha and carries the chime at its end.
                  PinkSlimeHandsArray[8]->spriteRenderer()->color = {1, 1, 1, 1};
              })
        .fade(frames[8], 1.0f, 0.4f, Ease::Linear, [] { SoundManager::effect(&SoundManager::TaskComplete); });
}

void PinkSlimeHandWork::openStretchStage() {
    // start() made the settings button usable; it is turned off for the stretch stage, and this
    // class does not turn it on again.
    SettingBtn->setInteractable(false);
    SoundManager::effect(&SoundManager::NormalButtonSound);
    pinkSlimeStrectch->setActive(true);
    pinkSlimehand->setActive(false);
}

void PinkSlimeHandWork::NexttoStrecth() { openStretchStage(); }
void PinkSlimeHandWork::NexttoStrecthBlue() { openStretchStage(); }

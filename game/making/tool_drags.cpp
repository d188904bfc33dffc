/*
 * Turns pointer events on a making-scene tool into movement, hint hands, sounds and stirring or
 * kneading progress. Press, drag and release each return at once while GameManager's ForUI is set;
 * otherwise they move the object through motion_, branch on its name and raise their event last.
 * start() has to come first, because it records the rest place and looks up the scripts those
 * branches use.
 */
#include "game/making/tool_drags.h"

#include "game/making/kneaded_slime.h"
#include "game/making/making_scene_script.h"
#include "game/sounds/sound_manager.h"
#include "game/state/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/core/trace.h"

using namespace platform;

// The handler is attached at run time, so these are its defaults in play; the rest of its state is
// found or recorded when it starts.
PLATFORM_SCRIPT(ToolDrags, t) {
    t.field("RotateSpeed", &ToolDrags::RotateSpeed);
    t.field("Radius", &ToolDrags::Radius);
}

void ToolDrags::start() {
    motion_.recordRest();
    makingSceneScript = findFirstRef<MakingSceneScript>();
    kneadedSlime = findFirstRef<KneadedSlime>();
}

bool ToolDrags::isPourTool() const {
    const std::string& n = gameObject().name();
    return n == "WaterGlassOBj" || n == "WhiteGlueBowl" || n == "Borex" || n == "vaseline";
}
bool ToolDrags::isSpoon() const { return gameObject().name() == "Spoon"; }
bool ToolDrags::isKneadingHand() const { return gameObject().name() == "Hand"; }

void ToolDrags::onPointerDown() {
    if (GameManager::Instance()->ForUI) return;
    motion_.grab();
    if (isPourTool()) {
        makingSceneScript->HandIndication->setActive(false);
    } else if (isSpoon()) {
        makingSceneScript->SpoonIndicationHand->setActive(false);
        SoundManager::loop(&SoundManager::spooninGlass);
    }
    ActionDownEvent.raise();
}

void ToolDrags::onPointerDrag() {
    if (GameManager::Instance()->ForUI) return;
    motion_.follow();
    if (isSpoon()) {
        log("In The Spoon Condition of Distance");
        // Comes after follow(), so circling around the rest place decides where the spoon ends up
        // in this frame.
        motion_.circle();
        makingSceneScript->Spoon->spriteRenderer()->setSprite(makingSceneScript->SpoonChange);
        // Runs on each handled drag frame, not once per stir, so SpoonWorking() has to cope with
        // repeated calls within one stage.
        makingSceneScript->SpoonWorking();
    } else if (isKneadingHand()) {
        log("In The Hand Condition of Distance");
        motion_.circle();
        kneadedSlime->kneadStroke();
        if (kneadedSlime->kneadingDone()) {
            // Kneading is done: with the handler gone no further drag frames come.
            motion_.slideAway<ToolDrags>(kneadedSlime->kneadingHand(), {0.58f, -8.29f, 0});
            // A removed handler gets no release, so the loop is stopped here instead of in
            // onPointerUp(). ActionMoveEvent is still raised for this last frame.
            SoundManager::stopLoop();
            SoundManager::effect(&SoundManager::TaskComplete);
        }
    }
    ActionMoveEvent.raise();
}

void ToolDrags::onPointerUp() {
    if (GameManager::Instance()->ForUI) return;
    engine().input().setCursorVisible(true);
    if (isPourTool()) {
        makingSceneScript->HandIndication->setActive(true);
    } else if (isSpoon()) {
        // The hint comes back on each release, since stirring may need several drags.
        makingSceneScript->SpoonIndicationHand->setActive(true);
        SoundManager::stopLoop();
    } else if (isKneadingHand() && kneadedSlime && kneadedSlime->kneadSoundStopsWhenLifted()) {
        SoundManager::stopLoop();  // the next drag frame starts it again
    }
    motion_.glideBack();
    ActionUpEvent.raise();
}

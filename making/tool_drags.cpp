#include "making/tool_drags.h"

#include <cmath>

#include "audio/sound_manager.h"
#include "decor_rainbow/rain_bow_hand_worlk.h"
#include "making/making_scene_script.h"
#include "platform/engine.h"
#include "platform/script_registry.h"
#include "platform/trace.h"
#include "shell/game_manager.h"

using namespace platform;

// The handler is attached at run time, so these are its defaults in play; the rest of its state is
// found or recorded when it starts.
PLATFORM_SCRIPT(ToolDrags, t) {
    t.field("RotateSpeed", &ToolDrags::RotateSpeed);
    t.field("Radius", &ToolDrags::Radius);
}

template <class T>
static Ref<T> firstInScene() {
    T* s = Script::findFirst<T>();
    return s ? Ref<T>(std::static_pointer_cast<T>(s->shared_from_this())) : Ref<T>();
}

void ToolDrags::start() {
    startPosition = gameObject().position();
    makingSceneScript = firstInScene<MakingSceneScript>();
    rainBOwHandWork = firstInScene<RainBOwHandWorlk>();
}

Vec3 ToolDrags::pointerWorld() const {
    Vec2 w = engine().screenToWorld(engine().input().pointerPosition());
    return {w.x, w.y, 0};
}

bool ToolDrags::isPourTool() const {
    const std::string& n = gameObject().name();
    return n == "WaterGlassOBj" || n == "WhiteGlueBowl" || n == "Borex" || n == "vaseline";
}
bool ToolDrags::isSpoon() const { return gameObject().name() == "Spoon"; }
bool ToolDrags::isKneadingHand() const { return gameObject().name() == "Hand"; }

void ToolDrags::onPointerDown() {
    if (GameManager::Instance()->ForUI) return;
    offset = gameObject().position() - pointerWorld();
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
    Vec3 p = pointerWorld();
    gameObject().setPosition({p.x + offset.x, p.y + offset.y, 0});
    if (isSpoon()) {
        log("In The Spoon Condition of Distance");
        circlingStep();
        makingSceneScript->Spoon->spriteRenderer()->setSprite(makingSceneScript->SpoonChange);
        makingSceneScript->SpoonWorking();
    } else if (isKneadingHand()) {
        log("In The Hand Condition of Distance");
        circlingStep();
        rainBOwHandWork->RainBowHandMethod();
        if (rainBOwHandWork->CountHands == 5) {
            // Kneading is done: with the handler gone no further drag frames come.
            const Ref<GameObject>& hand = rainBOwHandWork->HAnd;
            hand->removeScript<ToolDrags>();
            hand->removeBoxCollider();
            // Owned by no script: this handler goes at the end of the frame and its own tweens with it.
            engine().tweens().chain()
                .localMove(hand, {0.58f, -8.29f, 0}, 0.5f, Ease::Linear);
            SoundManager::stopLoop();
            SoundManager::effect(&SoundManager::TaskComplete);
        }
    }
    ActionMoveEvent.raise();
}

void ToolDrags::circlingStep() {
    // Angle 0 is straight above the centre and the angle grows clockwise.
    _angle = _angle + RotateSpeed * engine().time().deltaTime();
    gameObject().setPosition({startPosition.x + std::sin(_angle) * Radius,
                              startPosition.y + std::cos(_angle) * Radius,
                              startPosition.z});
}

void ToolDrags::onPointerUp() {
    if (GameManager::Instance()->ForUI) return;
    engine().input().setCursorVisible(true);
    if (isPourTool()) {
        makingSceneScript->HandIndication->setActive(true);
    } else if (isSpoon()) {
        makingSceneScript->SpoonIndicationHand->setActive(true);
        SoundManager::stopLoop();
    }
    chain()
        .move(&gameObject(), startPosition, 0.5f);
    ActionUpEvent.raise();
}

#include "decor_pink/pink_slime_tool_drag.h"

#include <cmath>

#include "audio/sound_manager.h"
#include "decor_pink/pink_slime_general_script.h"
#include "decor_pink/pink_slime_hand_work.h"
#include "platform/engine.h"
#include "platform/script_registry.h"
#include "shell/game_manager.h"

using namespace platform;

PLATFORM_SCRIPT(PinkSlimeToolDrag, t) {
    t.field("offset", &PinkSlimeToolDrag::offset);
    t.field("startPosition", &PinkSlimeToolDrag::startPosition);
    t.field("RotateSpeed", &PinkSlimeToolDrag::RotateSpeed);
    t.field("Radius", &PinkSlimeToolDrag::Radius);
    t.field("_angle", &PinkSlimeToolDrag::_angle);
}

template <class T>
static Ref<T> firstInScene() {
    T* s = Script::findFirst<T>();
    return s ? Ref<T>(std::static_pointer_cast<T>(s->shared_from_this())) : Ref<T>();
}

void PinkSlimeToolDrag::start() {
    // Attached when the fly-in has ended, so this is the ready spot (or where the hand slid in to).
    startPosition = gameObject().position();
    _pinkSlimeGeneralScript = firstInScene<PinkSlimeGeneralScript>();
    _pinkSlimeHandWork = firstInScene<PinkSlimeHandWork>();
}

Vec3 PinkSlimeToolDrag::pointerWorld() const {
    Vec2 w = engine().screenToWorld(engine().input().pointerPosition());
    return {w.x, w.y, 0};
}

bool PinkSlimeToolDrag::isDecorationTool() const {
    const std::string& n = gameObject().name();
    return n == "PinkNailPaint" || n == "Mascara" || n == "LipStickLower" || n == "LipGloss" ||
           n == "PurpleFoundation" || n == "BaseBack" || n == "Cream";
}

bool PinkSlimeToolDrag::isKneadingHand() const { return gameObject().name() == "HandWork"; }

void PinkSlimeToolDrag::onPointerDown() {
    if (GameManager::Instance()->ForUI) return;
    offset = gameObject().position() - pointerWorld();
    if (isDecorationTool()) _pinkSlimeGeneralScript->PinkSlimeHandIndication->setActive(false);
    ActionDownEvent.raise();
}

void PinkSlimeToolDrag::onPointerDrag() {
    if (GameManager::Instance()->ForUI) return;
    Vec3 p = pointerWorld();
    gameObject().setPosition({p.x + offset.x, p.y + offset.y, 0});
    if (isKneadingHand()) {
        circlingStep();
        _pinkSlimeHandWork->HandWorkingPinkSlime();
        if (_pinkSlimeHandWork->count == 7) endKneading();
    }
    ActionMoveEvent.raise();
}

void PinkSlimeToolDrag::circlingStep() {
    // Angle 0 is straight above the centre and the angle grows clockwise.
    _angle = _angle + RotateSpeed * engine().time().deltaTime();
    gameObject().setPosition({startPosition.x + std::sin(_angle) * Radius,
                              startPosition.y + std::cos(_angle) * Radius,
                              startPosition.z});
}

void PinkSlimeToolDrag::endKneading() {
    // Both removals land at the end of the frame, so no further drag frame reaches the hand.
    const Ref<GameObject>& hand = _pinkSlimeHandWork->HandWorking;
    hand->removeScript<PinkSlimeToolDrag>();
    hand->removeBoxCollider();
    // Owned by no script: this handler goes at the end of the frame, and its own tweens with it.
    engine().tweens().chain()
        .localMove(hand, {0, -8.51f, 0}, 0.5f, Ease::Linear, [] {
            SoundManager::stopLoop();
            SoundManager::effect(&SoundManager::TaskComplete);
        });
}

void PinkSlimeToolDrag::onPointerUp() {
    if (GameManager::Instance()->ForUI) return;
    engine().input().setCursorVisible(true);
    if (isDecorationTool()) {
        _pinkSlimeGeneralScript->PinkSlimeHandIndication->setActive(true);
    } else if (isKneadingHand()) {
        SoundManager::stopLoop();
    }
    chain()
        .move(&gameObject(), startPosition, 0.5f);
    ActionUpEvent.raise();
}

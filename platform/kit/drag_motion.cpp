#include "platform/kit/drag_motion.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace platform {

Vec3 DragMotion::pointerWorld() const {
    // The main camera's conversion at screen depth 0 (the scenes use an orthographic camera).
    Engine& e = handler_.engine();
    Vec2 w = e.screenToWorld(e.input().pointerPosition());
    return {w.x, w.y, 0};
}

void DragMotion::recordRest() { s_.rest = handler_.gameObject().position(); }

void DragMotion::grab() { s_.offset = handler_.gameObject().position() - pointerWorld(); }

void DragMotion::follow() {
    Vec3 p = pointerWorld();
    handler_.gameObject().setPosition({p.x + s_.offset.x, p.y + s_.offset.y, 0});
}

void DragMotion::circle() {
    s_.angle = s_.angle + s_.rotateSpeed * handler_.engine().time().deltaTime();
    handler_.gameObject().setPosition(
        {s_.rest.x + std::sin(s_.angle) * s_.radius, s_.rest.y + std::cos(s_.angle) * s_.radius, s_.rest.z});
}

void DragMotion::glideBack() {
    // Not the handler's: a glide that touches the target on its way back starts the tool's work,
    // which takes the handler away, and the tool still ends its glide at its rest place.
    unownedChain().move(&handler_.gameObject(), s_.rest, kGlideSeconds);
}

Chain DragMotion::unownedChain() const { return handler_.engine().tweens().chain(); }

}  // namespace platform

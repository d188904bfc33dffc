/*
 * Fits the object to the camera's view whenever it is enabled; without a main camera it stays as
 * it is.
 */
#include "game/promo/scale_icons.h"

#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

using namespace platform;

PLATFORM_SCRIPT(ScaleIcons, t) {}

void ScaleIcons::onEnable() {
    Camera* cam = engine().mainCamera();
    if (!cam) return;
    float s = cam->orthographicSize;
    // The scale grows with the view: an orthographic size of 5 gives 900, so the object keeps its
    // share of the screen's height.
    gameObject().setLocalScale({s * 180, s * 180, 1});
    Vec2 leftEdge = engine().screenToWorld({0, 0});
    Vec3 p = gameObject().position();
    // Only x comes from the screen edge; height and depth stay as they were.
    gameObject().setPosition({leftEdge.x, p.y, p.z});
}

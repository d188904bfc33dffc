/*
 * Looks for one thing that can still move the game on: first work the engine has pending, then a
 * walk over the scene's objects. Finding one gives an empty string.
 */
#include "app/stuck_guard.h"

#include "platform/core/script.h"
#include "platform/core/wings.h"

namespace app {

std::string stuckReason(platform::Engine& e) {
    if (e.sceneLoadPending() || e.scriptsWaitingToStart()) return "";
    if (e.tweens().endingTweens() > 0 || e.scheduler().pendingTasks() > 0) return "";
    bool wayOn = false;
    e.forEachObject([&](platform::GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        // An interactable button with no click handler of either kind leads nowhere, so it does
        // not count.
        if (auto* b = o.button(); b && b->interactable && (!b->onClick.empty() || !b->listeners.empty())) wayOn = true;
        if (o.pointerDownTrigger() && !o.pointerDownTrigger()->onPointerDown.empty()) wayOn = true;
        // A tool waiting unseen in the wings takes no press (platform/core/wings.h): no way on.
        bool pressable = !(o.boxCollider() && platform::inWings(e, o));
        // The wings test limits scripts only; a button or pointer-down area on the same object
        // still counts.
        for (auto& s : o.scripts())
            if (s->enabledState && s->handlesPointer() && pressable) wayOn = true;
        // False ends the walk at the first way on.
        return !wayOn;
    });
    if (wayOn) return "";
    std::string scene = e.activeScene() ? e.activeScene()->name() : "(no scene)";
    return "stuck in " + scene + ": no animation running, no interactable button, no draggable tool";
}

}  // namespace app

#include "audio/bg_sound_controller.h"

#include "platform/engine.h"
#include "platform/script_registry.h"

using namespace platform;

Ref<BgSoundController> BgSoundController::instance;

PLATFORM_SCRIPT(BgSoundController, t) {}

void BgSoundController::awake() {
    if (instance && instance.get() != this) {
        // Stop this copy's music before it is gone at the end of the frame.
        if (auto* src = gameObject().audioSource()) src->stop();
        gameObject().destroy();
        return;
    }
    instance = Ref<BgSoundController>(std::static_pointer_cast<BgSoundController>(shared_from_this()));
    engine().dontDestroyOnLoad(gameObject());
}

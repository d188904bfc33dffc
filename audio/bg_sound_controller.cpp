#include "audio/bg_sound_controller.h"

#include "platform/engine.h"
#include "platform/script_registry.h"

using namespace platform;

Ref<BgSoundController> BgSoundController::instance;

PLATFORM_SCRIPT(BgSoundController, t) {}

void BgSoundController::awake() {
    if (instance && instance.get() != this) {
        // A later copy (the first scene loaded again): the music of the first holder plays on,
        // and this copy's source never starts, since it is gone at the end of the frame.
        gameObject().destroy();
        return;
    }
    instance = Ref<BgSoundController>(std::static_pointer_cast<BgSoundController>(shared_from_this()));
    engine().dontDestroyOnLoad(gameObject());
}

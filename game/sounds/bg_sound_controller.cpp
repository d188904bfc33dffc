#include "game/sounds/bg_sound_controller.h"

#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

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
    // The first scene has no settings panel to apply the music switch: music a child switched
    // off in an earlier run stays off through the splash too.
    SettingsStore& settings = engine().settings();
    if (settings.getInt("IsFirstTime") == 1 && settings.getInt("Music") != 1)
        if (auto* source = gameObject().audioSource()) source->setVolume(0);
}

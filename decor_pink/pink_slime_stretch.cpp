/*
 * Registers PinkSlimeStrecth with the script registry and binds its two fields by name.
 */
#include "decor_pink/pink_slime_stretch.h"

#include "platform/script_registry.h"

PLATFORM_SCRIPT(PinkSlimeStrecth, t) {
    t.field("madePickSlime", &PinkSlimeStrecth::madePickSlime);
    t.field("changeSlimePink", &PinkSlimeStrecth::changeSlimePink);
}

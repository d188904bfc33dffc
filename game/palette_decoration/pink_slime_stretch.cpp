/*
 * Registers the slime being stretched and its ordered pictures as script fields.
 */
#include "game/palette_decoration/pink_slime_stretch.h"

#include "platform/core/script_registry.h"

PLATFORM_SCRIPT(PinkSlimeStrecth, t) {
    t.field("madePickSlime", &PinkSlimeStrecth::madePickSlime);
    t.field("changeSlimePink", &PinkSlimeStrecth::changeSlimePink);
}

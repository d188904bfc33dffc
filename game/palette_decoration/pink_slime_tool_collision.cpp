/*
 * Starts a decoration step when its tool touches the drop target. start() looks up the sequence
 * script, and onContactBegin passes both objects, the target's tag and the table of steps to the
 * shared toolContact helper.
 */
#include "game/palette_decoration/pink_slime_tool_collision.h"

#include "game/palette_decoration/pink_slime_general_script.h"
#include "platform/core/script_registry.h"
#include "platform/kit/tool_contact.h"

using namespace platform;

PLATFORM_SCRIPT(PinkSlimeToolCollision, t) {}

void PinkSlimeToolCollision::start() { _pinkSlimeTool = findFirstRef<PinkSlimeGeneralScript>(); }

void PinkSlimeToolCollision::onContactBegin(GameObject& other) {
    // Pairs a tool's object name with its step. A tool renamed in the scene needs its new name
    // here and in PinkSlimeToolDrag::isDecorationTool.
    static const ToolStep<PinkSlimeGeneralScript> steps[] = {
        {"PinkNailPaint", &PinkSlimeGeneralScript::PinkNailPaintWork},
        {"Mascara", &PinkSlimeGeneralScript::PinkMasacaraMethod},
        {"LipStickLower", &PinkSlimeGeneralScript::PinkLipstickMethod},
        {"LipGloss", &PinkSlimeGeneralScript::LIpGlossMehtod},
        {"PurpleFoundation", &PinkSlimeGeneralScript::FoundationMethod},
        {"BaseBack", &PinkSlimeGeneralScript::BaseMethod},
        {"Cream", &PinkSlimeGeneralScript::CreamMethodI},
    };
    toolContact(gameObject(), other, "PinkSlimeToolDrag", _pinkSlimeTool.get(), steps);
}

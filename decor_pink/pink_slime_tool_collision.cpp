/*
 * Turns a touch between this object and one tagged PinkSlimeToolDrag into a single decoration
 * step. start() finds the scene's PinkSlimeGeneralScript, and onContactBegin() calls one of its
 * methods, chosen by this object's own name.
 */
#include "decor_pink/pink_slime_tool_collision.h"

#include "decor_pink/pink_slime_general_script.h"
#include "platform/script_registry.h"
#include "platform/trace.h"

using namespace platform;

PLATFORM_SCRIPT(PinkSlimeToolCollision, t) {}

void PinkSlimeToolCollision::start() {
    PinkSlimeGeneralScript* s = findFirst<PinkSlimeGeneralScript>();
    _pinkSlimeTool = s ? Ref<PinkSlimeGeneralScript>(std::static_pointer_cast<PinkSlimeGeneralScript>(s->shared_from_this()))
                       : Ref<PinkSlimeGeneralScript>();
}

void PinkSlimeToolCollision::onContactBegin(GameObject& other) {
    log("Here");
    if (other.tag() != "PinkSlimeToolDrag") return;
    log("Here Coliision");

    using Step = void (PinkSlimeGeneralScript::*)();
    struct Entry { const char* tool; Step step; };
    // Names must equal the game object's name exactly: "Mascara" runs PinkMasacaraMethod, while a
    // name without a row runs no step.
    static const Entry steps[] = {
        {"PinkNailPaint", &PinkSlimeGeneralScript::PinkNailPaintWork},
        {"Mascara", &PinkSlimeGeneralScript::PinkMasacaraMethod},
        {"LipStickLower", &PinkSlimeGeneralScript::PinkLipstickMethod},
        {"LipGloss", &PinkSlimeGeneralScript::LIpGlossMehtod},
        {"PurpleFoundation", &PinkSlimeGeneralScript::FoundationMethod},
        {"BaseBack", &PinkSlimeGeneralScript::BaseMethod},
        {"Cream", &PinkSlimeGeneralScript::CreamMethodI},
    };
    // The name compared is this object's, not that of the object it touched.
    for (const Entry& e : steps) {
        if (gameObject().name() != e.tool) continue;
        log("Here coliiion done");
        (_pinkSlimeTool.get()->*e.step)();
        return;
    }
}

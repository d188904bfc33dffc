/*
 * Turns a contact with an object tagged ToolTag into a step of the making scene. The
 * MakingSceneScript is looked up once at start, and each contact then calls one of its methods,
 * chosen by the name of the object carrying this script, not of the one that touched it.
 */
#include "making/tool_collision_script.h"

#include "making/making_scene_script.h"
#include "platform/script_registry.h"
#include "platform/trace.h"

using namespace platform;

// `makeWork` is found at start, not given by scene data.
PLATFORM_SCRIPT(ToolCollisionScript, t) {}

void ToolCollisionScript::start() {
    MakingSceneScript* s = findFirst<MakingSceneScript>();
    makeWork = s ? Ref<MakingSceneScript>(std::static_pointer_cast<MakingSceneScript>(s->shared_from_this()))
                 : Ref<MakingSceneScript>();
}

void ToolCollisionScript::onContactBegin(GameObject& other) {
    log("Here");
    if (other.tag() != "ToolTag") return;
    log("Here Coliision");
    // The match is exact, odd spelling and case included; any other name does nothing further.
    const std::string& own = gameObject().name();
    if (own == "WaterGlassOBj") {
        log("Here coliiion done");
        makeWork->ToolWorkingMenthood();
    } else if (own == "WhiteGlueBowl") {
        log("Here coliiion done");
        makeWork->GlueToolMehtod();
    } else if (own == "Borex") {
        log("Here coliiion done");
        makeWork->BorexMethod();
    } else if (own == "vaseline") {
        log("Here coliiion done");
        makeWork->VaselineMethod();
    }
}

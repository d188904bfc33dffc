/*
 * Routes a tool's contact with the bowl to the matching pour chain. start() finds the
 * MakingSceneScript, and onContactBegin() passes it to toolContact() with a table of object names
 * and methods.
 */
#include "game/making/tool_collision_script.h"

#include "game/making/making_scene_script.h"
#include "platform/core/script_registry.h"
#include "platform/kit/tool_contact.h"

using namespace platform;

// `makeWork` is found at start, not given by scene data.
PLATFORM_SCRIPT(ToolCollisionScript, t) {}

void ToolCollisionScript::start() { makeWork = findFirstRef<MakingSceneScript>(); }

void ToolCollisionScript::onContactBegin(GameObject& other) {
    // ToolDrags::isPourTool() tests these same four names, so a renamed tool has to change in both
    // places.
    static const ToolStep<MakingSceneScript> pours[] = {
        {"WaterGlassOBj", &MakingSceneScript::ToolWorkingMenthood},
        {"WhiteGlueBowl", &MakingSceneScript::GlueToolMehtod},
        {"Borex", &MakingSceneScript::BorexMethod},
        {"vaseline", &MakingSceneScript::VaselineMethod},
    };
    toolContact(gameObject(), other, "ToolTag", makeWork.get(), pours);
}

#pragma once
// Sits on each pour tool: when the tool's collider begins to touch the bowl (tag "ToolTag"), it
// starts that tool's pour chain in the making sequence. The chain removes the tool's collider at
// once, so each tool pours once.
#include "platform/core/script.h"

class MakingSceneScript;

class ToolCollisionScript : public platform::Script {
public:
    platform::Ref<MakingSceneScript> makeWork;  ///< found at start: the scene's making sequence

    void start() override;
    void onContactBegin(platform::GameObject& other) override;
};

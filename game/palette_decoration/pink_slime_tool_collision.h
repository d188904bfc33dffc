#pragma once
// Sits on each pink or blue decoration tool: when the tool begins to touch the drop target (the
// object tagged "PinkSlimeToolDrag"), it starts that tool's step of the decoration sequence,
// chosen by the tool's own object name. The step removes the tool's collider, so it fires once.
#include "platform/core/script.h"

class PinkSlimeGeneralScript;

class PinkSlimeToolCollision : public platform::Script {
public:
    platform::Ref<PinkSlimeGeneralScript> _pinkSlimeTool;  ///< found at start: the open stage's sequence

    void start() override;
    void onContactBegin(platform::GameObject& other) override;
};

#pragma once
// The decoration scene's stage chooser: opens the stage of the slime style picked in bowl
// selection. It only ever activates; the other roots keep the state scene data gives them.
#include "platform/script.h"

class OpenWork : public platform::Script {
public:
    platform::Ref<platform::GameObject> RainBowToolScene;
    platform::Ref<platform::GameObject> PinkToolScene;
    platform::Ref<platform::GameObject> BlueToolScene;

    void start() override;
};

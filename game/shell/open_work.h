#pragma once
// The decoration scene's stage chooser: opens the stage of the slime style picked in bowl
// selection. It only ever activates; the other roots keep the state scene data gives them.
#include <vector>

#include "platform/core/script.h"

class OpenWork : public platform::Script {
public:
    platform::Ref<platform::GameObject> RainBowToolScene;
    platform::Ref<platform::GameObject> PinkToolScene;
    platform::Ref<platform::GameObject> BlueToolScene;
    /// Roots of the styles added after these three, opened for SelectedLevel 3, 4 and so on
    /// (docs/adding-a-style.md). The shipped scene lists none.
    std::vector<platform::Ref<platform::GameObject>> MoreToolScenes;

    void start() override;
};

#pragma once
// Sizes an object by the camera and puts it on the screen's left edge, each time it is shown.
#include "platform/core/script.h"

class ScaleIcons : public platform::Script {
public:
    void onEnable() override;
};

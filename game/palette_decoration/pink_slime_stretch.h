#pragma once
// The stretch stage's slime and its stretch pictures, in order. It has no behaviour of its own:
// the hands' contact scripts read it.
#include <vector>

#include "platform/core/script.h"

class PinkSlimeStrecth : public platform::Script {
public:
    platform::Ref<platform::GameObject> madePickSlime;     ///< the slime being stretched
    std::vector<const platform::Sprite*> changeSlimePink;  ///< the stretch pictures
};

#pragma once
// The finale of a finished slime: once the child has stretched it a few times, confetti falls
// over the stretch stage and a cheer sounds; the cupboard of the main menu then opens at this
// slime. It only counts the hands' stretches, so the stretch stage's own steps, its back button
// and its timing stay as they are.
#include <vector>

#include "platform/script.h"

class SlimeFinale : public platform::Script {
public:
    std::vector<platform::Ref<platform::GameObject>> hands;  ///< the stretching hands
    int stretchesToFinish = 3;  ///< stretch points touched, both hands together, before the finale

    void update() override;

private:
    bool done_ = false;
};

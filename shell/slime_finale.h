#pragma once
// The finale of a finished slime: once the child has stretched it a few times, confetti falls
// over the stretch stage and a cheer sounds; the cupboard of the main menu then opens at this
// slime. It only watches the slime's pictures, so the stretch stage's own steps, its back button
// and its timing stay as they are.
#include "platform/script.h"

class SlimeFinale : public platform::Script {
public:
    platform::Ref<platform::GameObject> madeSlime;  ///< the slime being stretched
    int stretchesToFinish = 4;                      ///< stretch pictures shown before the finale

    void start() override;
    void update() override;

private:
    const platform::Sprite* seen_ = nullptr;
    int stretches_ = 0;
    bool done_ = false;
};

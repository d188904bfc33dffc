#pragma once
// The finale of a finished slime: once the child has stretched it all the way (scene data says how
// many stretch points that touches), confetti falls over the stretch stage and a cheer sounds, and
// what scene data shows with it appears (the back button, so the reward comes before the way
// out); the slime is kept (game/shell/kept_slimes.h) and the cupboard of the main menu then
// shows it. It only counts the hands'
// stretches, so the stretch stage's own steps and timing stay as they are.
#include <vector>

#include "platform/core/script.h"

class SlimeFinale : public platform::Script {
public:
    std::vector<platform::Ref<platform::GameObject>> hands;  ///< the stretching hands
    int stretchesToFinish = 3;  ///< stretch points touched, both hands together, before the finale
    std::vector<platform::Ref<platform::GameObject>> showWithIt;  ///< shown when the finale starts

    void update() override;

private:
    bool done_ = false;
};

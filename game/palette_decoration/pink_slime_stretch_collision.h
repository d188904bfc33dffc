#pragma once
// Sits on each stretching hand ("Hand Front", "Hand Front-1"): every time its hand begins to touch
// a stretch point (tag "BoxTag"), the slime shows this hand's next stretch picture. Each hand
// counts for itself; "Hand Front-1" stops after eight pictures.
#include "platform/core/script.h"

class PinkSlimeStrecth;

class PinkSlimeStrecthCollision : public platform::Script {
public:
    int count = 0;                                      ///< pictures this hand has shown; the index of its next one
    platform::Ref<PinkSlimeStrecth> _pinkSlimeStretch;  ///< found at start

    void start() override;
    void onContactBegin(platform::GameObject& other) override;
};

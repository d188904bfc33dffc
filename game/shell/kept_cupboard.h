#pragma once
// The main menu's cupboard shows the slimes the child made, the newest first, one at a time: each
// a picture of the decorated slime in a box like the stock jar `jarLike`. It sits beside the
// cupboard's ButtonHandler, after it, and gives it the kept slimes as its items, so its Next and
// Previous buttons browse them. With nothing kept the stock jars of scene data stay.
#include "platform/core/script.h"

class KeptCupboard : public platform::Script {
public:
    platform::Ref<platform::GameObject> jarLike;  ///< where a kept slime's picture sits, and how large

    void start() override;
};

#pragma once
// The holder of the background music, on the object "BgSound". The first one created survives
// every scene load; a later copy removes itself, so the music plays on without a break.
#include "platform/core/script.h"

class BgSoundController : public platform::Script {
public:
    static platform::Ref<BgSoundController> instance;
    static BgSoundController* Instance() { return instance.get(); }
    void awake() override;
};

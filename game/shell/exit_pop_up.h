#pragma once
// The "leave the game?" popup, opened by the device's back key. It clicks through its own audio
// source, so the settings panel's sound switch never silences it.
#include "platform/core/script.h"

class ExitPopUp : public platform::Script {
public:
    platform::Ref<platform::GameObject> ExitPopBg;
    platform::Ref<platform::GameObject> blackTexture;
    platform::Ref<platform::GameObject> SettingPannal;
    platform::PartRef<platform::AudioSource> buttonAudioSource;
    const platform::AudioClip* buttonClickSound = nullptr;

    void start() override;
    void update() override;

    void YesButton();
    void NoButton();

private:
    void click();
};

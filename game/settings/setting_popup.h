#pragma once
// The settings panel every play scene carries: sound, music and vibration switches kept in the
// settings store and applied at each scene start, a Home button, and a pause while it is open.
// Only this script reads or writes the stored switches.
#include "platform/core/script.h"

class SettingPopup : public platform::Script {
public:
    platform::Ref<platform::GameObject> SettingPanelPopup;
    platform::PartRef<platform::Button> SettingOpenButton;
    platform::PartRef<platform::Button> SettingCloseButton;
    platform::PartRef<platform::Button> HomeButton;
    platform::PartRef<platform::Button> VolumeButton;
    platform::PartRef<platform::UiImage> VolumeText;
    const platform::Sprite* VolumeOn = nullptr;
    const platform::Sprite* VolumeOff = nullptr;
    platform::Ref<platform::GameObject> VolumeBtnPosition;
    platform::PartRef<platform::Button> MusicButton;
    platform::PartRef<platform::UiImage> MusicText;
    const platform::Sprite* MusicOn = nullptr;
    const platform::Sprite* MusicOff = nullptr;
    platform::Ref<platform::GameObject> MusicBtnPosition;
    platform::PartRef<platform::Button> VibrationButton;
    platform::PartRef<platform::UiImage> VibrationText;
    const platform::Sprite* VibrationOn = nullptr;
    const platform::Sprite* VibrationOff = nullptr;
    platform::Ref<platform::GameObject> VibrationBtnPosition;

    void start() override;

    void settingPanelOpen();
    void settingPanelClose();
    void VolumeBtn();
    void MusicBtn();
    void VibrationBtn();
    void HomeBtn();
    void waitingforSound();
    /// Leaves for the scene at build position 1 directly, not through the loading screen.
    void BackBtnPress();

private:
    void applySound(bool on);
    void applyMusic(bool on);
    void applyVibration(bool on);
};

#pragma once
// The main menu: Play (to bowl selection through the loading screen), Rate, and the flag that
// lets the back key open the exit question.
#include "platform/core/engine.h"
#include "platform/core/script.h"

class MainMenu : public platform::Script {
public:
    platform::Ref<platform::GameObject> PrivacyBox;
    /// True while the back key may open the exit popup; false while the privacy panel is open.
    static platform::EngineLocal<bool> ExitIsOk;
    platform::PartRef<platform::Button> SettingButton;
    platform::PartRef<platform::Button> PrivacyPolicy;
    platform::PartRef<platform::Button> RateUs;

    void start() override;

    void PlayFunction();
    void waitingforSound();
    void RateUsButton();
};

#pragma once
// The privacy panel of the main menu; while it is open the back key asks nothing.
#include "platform/core/script.h"

class PrivacyPolicy : public platform::Script {
public:
    platform::Ref<platform::GameObject> privacyPanel;

    void ShowPrivacy();
    void PrivacyOkay();
    /// Hides the panel as OK does, but records nothing: the grown-up gate in front of the
    /// grown-ups' corner was left unanswered.
    void HidePrivacy();
};

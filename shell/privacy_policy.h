#pragma once
// The privacy panel of the main menu; while it is open the back key asks nothing.
#include "platform/script.h"

class PrivacyPolicy : public platform::Script {
public:
    platform::Ref<platform::GameObject> privacyPanel;

    void ShowPrivacy();
    void PrivacyOkay();
};

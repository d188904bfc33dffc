#pragma once
// Keeps a UI panel inside the safe area: its anchors become the safe area's corners as fractions
// of the screen, at creation and after every change the watcher announces while it is enabled.
#include "platform/script.h"

class SafeAreaPanel : public platform::Script {
public:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void RefreshPanel(platform::Rect safeArea);

private:
    platform::UiRect* panel_ = nullptr;  ///< the object's own layout rectangle
};

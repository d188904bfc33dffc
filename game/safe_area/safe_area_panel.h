#pragma once
// Keeps a UI panel inside the safe area: its anchors become the safe area's corners as fractions
// of the screen, at creation and after every change the watcher announces while it is enabled.
// With `besideBanners` the panel also makes room for the banner ads on screen, as it does for a
// notch: it takes the largest part of the safe area that no shown banner covers.
#include <vector>

#include "platform/core/script.h"

class SafeAreaPanel : public platform::Script {
public:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void RefreshPanel(platform::Rect safeArea);

    bool besideBanners = false;

    /// The largest part of `area` beside (left of, right of, above or below) each of `banners`.
    static platform::Rect besideOf(platform::Rect area, const std::vector<platform::Rect>& banners);

private:
    void fit();
    platform::UiRect* panel_ = nullptr;  ///< the object's own layout rectangle
    platform::Rect safeArea_{};          ///< the last safe area announced
};

#pragma once
// The loading screen: a five-second fill bar, the banner calls at its start, an interstitial
// request 2.8 s in, then the stored target scene.
#include <string>

#include "platform/engine.h"
#include "platform/script.h"

class LoadingMenuScene : public platform::Script {
public:
    /// Name of the scene loaded when the bar is full; set by every routed change.
    static platform::EngineLocal<std::string> sceneName;
    /// "MainMenu" after launch, "OtherScene;" after the first full bar.
    static platform::EngineLocal<std::string> PreviousSceneName;

    platform::PartRef<platform::UiImage> fillBar;
    platform::Ref<platform::GameObject> Loading;
    const platform::Sprite* LoadingNext = nullptr;

    void start() override;
    void ComplateLoading();

private:
    platform::Routine ShowAds();
};

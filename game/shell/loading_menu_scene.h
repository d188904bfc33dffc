#pragma once
// The loading screen: a five-second fill bar, the banner calls at its start, an interstitial
// request 2.8 s in, then the stored target scene.
#include <string>

#include "game/state/loading_route.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"

// Its statics sceneName and PreviousSceneName are LoadingRoute's (game/state/loading_route.h).
class LoadingMenuScene : public platform::Script, public LoadingRoute {
public:
    platform::PartRef<platform::UiImage> fillBar;
    platform::Ref<platform::GameObject> Loading;
    const platform::Sprite* LoadingNext = nullptr;

    void start() override;
    void ComplateLoading();

private:
    platform::Routine ShowAds();
};

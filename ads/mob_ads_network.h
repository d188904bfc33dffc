#pragma once
// The one ad manager of the run. It lives on an object of the first scene, survives every scene
// load and is reached through `instance`. Scenes make five fire-and-forget calls on it.
#include <memory>
#include <string>

#include "platform/ads/primary_sdk.h"
#include "platform/script.h"

enum class BannerStatus { Show = 0, Hide = 1 };

class MobAdsNetwork : public platform::Script {
public:
    static platform::Ref<MobAdsNetwork> instance;

    BannerStatus statusOfBanner = BannerStatus::Show;
    std::shared_ptr<platform::ads::BannerView> bannerView;

    void awake() override;
    void start() override;

    // The calls scenes make; each returns at once.
    void ShowBanner();
    void HideBanner();
    void ShowCustomBanner();
    void HideCustomBanner();
    void ShowInterstitial();

private:
    platform::Routine LoadMainMenu();
};

/// What the stage chooser, the making scene and the rainbow stage do at their start to hide the
/// standard banner: record the wish, then hide the view if there is one.
void hideBannerInline();

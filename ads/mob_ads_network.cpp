#include "ads/mob_ads_network.h"

#include "platform/engine.h"
#include "platform/script_registry.h"
#include "shell/loading_menu_scene.h"

using namespace platform;

Ref<MobAdsNetwork> MobAdsNetwork::instance;

PLATFORM_SCRIPT(MobAdsNetwork, t) {}

void MobAdsNetwork::awake() {
    if (instance && instance.get() != this) {
        gameObject().destroy();
        return;
    }
    instance = Ref<MobAdsNetwork>(std::static_pointer_cast<MobAdsNetwork>(shared_from_this()));
    engine().dontDestroyOnLoad(gameObject());
}

void MobAdsNetwork::start() { startRoutine(LoadMainMenu()); }

Routine MobAdsNetwork::LoadMainMenu() {
    co_await waitRealSeconds(4);
    *LoadingMenuScene::PreviousSceneName = "MainMenu";
    Engine::current().loadScene("MainMenu");
}

void MobAdsNetwork::ShowBanner() { statusOfBanner = BannerStatus::Show; if (bannerView) bannerView->Show(); }
void MobAdsNetwork::HideBanner() { statusOfBanner = BannerStatus::Hide; if (bannerView) bannerView->Hide(); }
void MobAdsNetwork::ShowCustomBanner() {}
void MobAdsNetwork::HideCustomBanner() {}
void MobAdsNetwork::ShowInterstitial() {
    if (*LoadingMenuScene::PreviousSceneName == "MainMenu") return;
}

void hideBannerInline() {
    MobAdsNetwork* ads = MobAdsNetwork::instance.get();
    if (!ads) return;
    ads->statusOfBanner = BannerStatus::Hide;
    if (ads->bannerView) ads->bannerView->Hide();
}

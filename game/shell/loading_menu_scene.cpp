/*
 * Fills the wait between two scenes. start() asks for the banners, has the engine prepare the
 * target, then sets two timers going: a delayed interstitial and the bar. Only the bar's
 * completion leads on, so `sceneName` must be set before this scene starts.
 */
#include "game/shell/loading_menu_scene.h"

#include "game/ad_manager/mob_ads_network.h"
#include "platform/core/script_registry.h"

using namespace platform;

PLATFORM_SCRIPT(LoadingMenuScene, t) {
    t.field("fillBar", &LoadingMenuScene::fillBar);
    t.field("Loading", &LoadingMenuScene::Loading);
    t.field("LoadingNext", &LoadingMenuScene::LoadingNext);
}

void LoadingMenuScene::start() {
    if (auto* ads = MobAdsNetwork::instance.get()) {
        ads->ShowBanner();
        ads->ShowCustomBanner();
    }
    if (Loading && Loading->image()) Loading->image()->setSprite(LoadingNext);
    engine().prepareScene(*sceneName);
    startRoutine(ShowAds());
    ComplateLoading();
}

Routine LoadingMenuScene::ShowAds() {
    co_await waitSeconds(2.8);
    // The ad object is looked up afresh after the wait, not carried across it.
    if (auto* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
}

void LoadingMenuScene::ComplateLoading() {
    // The chain ends with this script, so the completion never outlives it.
    chain().fill(fillBar.object(), 1.0f, 5.0f, Ease::Linear, [this] {
        if (auto* ads = MobAdsNetwork::instance.get()) ads->HideCustomBanner();
        *PreviousSceneName = "OtherScene;";
        // The name is read when the bar is full, so a change made during the fill decides what
        // loads.
        engine().loadScene(*sceneName);
    });
}

/*
 * Hides the inline banner, then turns on the stage root matching the game manager's SelectedLevel:
 * 0 rainbow, 1 pink, 2 blue.
 */
#include "shell/open_work.h"

#include "ads/mob_ads_network.h"
#include "platform/script_registry.h"
#include "shell/game_manager.h"

using namespace platform;

PLATFORM_SCRIPT(OpenWork, t) {
    t.field("RainBowToolScene", &OpenWork::RainBowToolScene);
    t.field("PinkToolScene", &OpenWork::PinkToolScene);
    t.field("BlueToolScene", &OpenWork::BlueToolScene);
}

void OpenWork::start() {
    hideBannerInline();
    GameObject* root = nullptr;
    switch (GameManager::Instance()->SelectedLevel) {
        case 0: root = RainBowToolScene.get(); break;
        case 1: root = PinkToolScene.get(); break;
        case 2: root = BlueToolScene.get(); break;
        default: break;  // an unknown style opens no stage
    }
    // Null covers both an unknown style and a root reference that resolves to nothing.
    if (root) root->setActive(true);
}

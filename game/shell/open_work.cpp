/*
 * Hides the banner and activates the one stage root that matches GameManager's SelectedLevel,
 * once, as the scene starts.
 */
#include "game/shell/open_work.h"

#include "game/ad_manager/mob_ads_network.h"
#include "game/state/game_manager.h"
#include "platform/core/script_registry.h"

using namespace platform;

PLATFORM_SCRIPT(OpenWork, t) {
    t.field("RainBowToolScene", &OpenWork::RainBowToolScene);
    t.field("PinkToolScene", &OpenWork::PinkToolScene);
    t.field("BlueToolScene", &OpenWork::BlueToolScene);
    t.field("MoreToolScenes", &OpenWork::MoreToolScenes);
}

void OpenWork::start() {
    hideBannerInline();
    GameObject* root = nullptr;
    const int level = GameManager::Instance()->SelectedLevel;
    switch (level) {
        case 0: root = RainBowToolScene.get(); break;
        case 1: root = PinkToolScene.get(); break;
        case 2: root = BlueToolScene.get(); break;
        default:  // an unknown style opens no stage
            // Level 3 is index 0 here: with two extra roots, 3 and 4 open a stage and 5 does not.
            // The test for 3 comes first so that no negative number reaches the unsigned cast.
            if (level >= 3 && static_cast<std::size_t>(level - 3) < MoreToolScenes.size())
                root = MoreToolScenes[static_cast<std::size_t>(level - 3)].get();
            break;
    }
    if (root) root->setActive(true);
}

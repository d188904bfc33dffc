/*
 * Keeps an index into the list of bowls and shows the bowl it points at. The arrow handlers move
 * the index one step within the list and then refresh both the bowls and the arrows. A pick copies
 * the index and the button's style to GameManager, then a routine waits briefly before the scene
 * change.
 */
#include "game/shell/selection_script.h"

#include <string>

#include "game/ad_manager/mob_ads_network.h"
#include "game/shell/routing.h"
#include "game/sounds/sound_manager.h"
#include "game/state/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

using namespace platform;

PLATFORM_SCRIPT(SelectionScript, t) {
    t.field("AllBowlsObjs", &SelectionScript::AllBowlsObjs);
    t.field("rightButton", &SelectionScript::rightButton);
    t.field("leftButton", &SelectionScript::leftButton);
    t.field("BowlsCounter", &SelectionScript::BowlsCounter);
    t.field("SettingBtn", &SelectionScript::SettingBtn);
    t.field("arrowsGreyAtEnds", &SelectionScript::arrowsGreyAtEnds);
    t.op("RightButton", &SelectionScript::RightButton);
    t.op("LeftButton", &SelectionScript::LeftButton);
    t.op("BtnForMakeingScene", &SelectionScript::BtnForMakeingScene);
}

void SelectionScript::start() {
    if (auto* ads = MobAdsNetwork::instance.get()) ads->ShowBanner();
    if (SettingBtn) SettingBtn->setInteractable(true);
}

// Hides every bowl before showing one, so the result does not depend on which were active. start()
// does not call this, so the first view is the one scene data sets.
void SelectionScript::showOnlyCurrentBowl() {
    for (auto& bowl : AllBowlsObjs)
        if (bowl) bowl->setActive(false);
    // An empty list has no bowl to show.
    if (BowlsCounter >= 0 && BowlsCounter < static_cast<int>(AllBowlsObjs.size()))
        if (auto& bowl = AllBowlsObjs[static_cast<std::size_t>(BowlsCounter)]) bowl->setActive(true);
}

void SelectionScript::RightButton() {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    // The size is made an int before 1 is taken off: an empty list gives -1 and the index stays at
    // 0, where an unsigned size would wrap.
    if (BowlsCounter < static_cast<int>(AllBowlsObjs.size()) - 1) ++BowlsCounter;
    showOnlyCurrentBowl();
    if (leftButton) leftButton->setInteractable(true);
    // Tested after the step, so the arrow greys on arrival: with three bowls, the second press
    // takes the index from 1 to 2 and turns it off.
    if (arrowsGreyAtEnds && rightButton && BowlsCounter >= static_cast<int>(AllBowlsObjs.size()) - 1)
        rightButton->setInteractable(false);
}

void SelectionScript::LeftButton() {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    if (BowlsCounter != 0) --BowlsCounter;
    showOnlyCurrentBowl();
    if (rightButton) rightButton->setInteractable(true);
    if (arrowsGreyAtEnds && leftButton && BowlsCounter == 0) leftButton->setInteractable(false);
}

void SelectionScript::BtnForMakeingScene(int value) {
    if (SettingBtn) SettingBtn->setInteractable(false);
    SoundManager::effect(&SoundManager::SelectClick);
    // Two separate numbers: the style comes from the button pressed, the bowl from the index now
    // shown.
    GameManager::Instance()->SelectedLevel = value;
    GameManager::Instance()->SelectedBowl = BowlsCounter;
    platform::log("Game ManaGerValue :" + std::to_string(GameManager::Instance()->SelectedLevel));
    startRoutine(wait1());
}

// The picks are already stored when this starts, so the wait delays only the scene change.
Routine SelectionScript::wait1() {
    co_await waitSeconds(0.5);
    routing::loadThroughLoadingScreen("FirstMakingScene");
}

/*
 * Runs one slime-making stage as a fixed relay: water, white glue, borax, vaseline, then stirring
 * with the spoon. A tool slides in and gets a drag handler; the registered method for that tool
 * takes the handler away, plays the pouring chain and starts a wait routine, which sends the tool
 * off and brings in the next. Nothing records which tool's turn it is: the order lives in which
 * callback starts which step, so a dropped callback stops the stage. Stirring is different,
 * because its method is called repeatedly and SpoonCount picks the layer to fade in. The last
 * layer brings up the Next button, which leads to the loading screen.
 */
#include "game/making/making_scene_script.h"

#include "game/ad_manager/mob_ads_network.h"
#include "game/making/tool_drags.h"
#include "game/shell/routing.h"
#include "game/sounds/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/core/trace.h"

using namespace platform;

// Each string repeats its member's spelling, odd ones included. The compiler does not compare the
// two, so renaming a member leaves the registered name as it was, and changing a string changes
// the name the stage is reached by.
PLATFORM_SCRIPT(MakingSceneScript, t) {
    t.field("SpoonIndicationHand", &MakingSceneScript::SpoonIndicationHand);
    t.field("WaterGlass", &MakingSceneScript::WaterGlass);
    t.field("HandIndication", &MakingSceneScript::HandIndication);
    t.field("waterParticle", &MakingSceneScript::waterParticle);
    t.field("BowlWater", &MakingSceneScript::BowlWater);
    t.field("GlassWater", &MakingSceneScript::GlassWater);
    t.field("GlueObj", &MakingSceneScript::GlueObj);
    t.field("glueParticle", &MakingSceneScript::glueParticle);
    t.field("GlueinBowl", &MakingSceneScript::GlueinBowl);
    t.field("GlueChange", &MakingSceneScript::GlueChange);
    t.field("BorexOBj", &MakingSceneScript::BorexOBj);
    t.field("BorexPArticle", &MakingSceneScript::BorexPArticle);
    t.field("PowderInBowl", &MakingSceneScript::PowderInBowl);
    t.field("borexChange", &MakingSceneScript::borexChange);
    t.field("VaselineObj", &MakingSceneScript::VaselineObj);
    t.field("vaselineParticle", &MakingSceneScript::vaselineParticle);
    t.field("vaselineBowl", &MakingSceneScript::vaselineBowl);
    t.field("Spoon", &MakingSceneScript::Spoon);
    t.field("SpoonCount", &MakingSceneScript::SpoonCount);
    t.field("previousMakeingObj", &MakingSceneScript::previousMakeingObj);
    t.field("mix1", &MakingSceneScript::mix1);
    t.field("mix2", &MakingSceneScript::mix2);
    t.field("mix3", &MakingSceneScript::mix3);
    t.field("mix4", &MakingSceneScript::mix4);
    t.field("mix5", &MakingSceneScript::mix5);
    t.field("SpoonChange", &MakingSceneScript::SpoonChange);
    t.field("NextSceneBtn", &MakingSceneScript::NextSceneBtn);
    t.field("SettingbBtn", &MakingSceneScript::SettingbBtn);
    t.op("ToolWorkingMenthood", &MakingSceneScript::ToolWorkingMenthood);
    t.op("GlueToolMehtod", &MakingSceneScript::GlueToolMehtod);
    t.op("BorexMethod", &MakingSceneScript::BorexMethod);
    t.op("VaselineMethod", &MakingSceneScript::VaselineMethod);
    t.op("SpoonWorking", &MakingSceneScript::SpoonWorking);
    t.op("RainBOwBtnScene", &MakingSceneScript::RainBOwBtnScene);
}

// A tool's turn begins when it gets a drag handler (draggable from the next frame, resting where
// it is then) and ends when the handler and its collider go; both removals land at the end of the
// frame, so a finger still on the tool gets no release and no glide back.
static void attachDrag(const Ref<GameObject>& tool) { tool->addScript<ToolDrags>(); }

static void removeDrag(const Ref<GameObject>& tool) {
    tool->removeScript<ToolDrags>();
    tool->removeBoxCollider();
}

void MakingSceneScript::start() {
    hideBannerInline();
    // The handler is attached only when the slide is over. ToolDrags takes the tool's position at
    // that time as its resting place, so attaching it earlier would make the glass glide back to a
    // point on the way in.
    chain().localMove(WaterGlass, {5.03f, -2.98f, 0}, 0.5f, Ease::Linear, [this] {
        attachDrag(WaterGlass);
        HandIndication->setActive(true);
    });
    SettingbBtn->setInteractable(true);
}

// --- water -------------------------------------------------------------------------------------

void MakingSceneScript::ToolWorkingMenthood() {
    HandIndication->setActive(false);
    // Taken off before the pouring chain is built, so that from the end of this frame the chain
    // alone moves the glass.
    removeDrag(WaterGlass);
    // With the steps end to end, the turn ends at 1.0 s, the move at 2.5 s, when the water starts,
    // and the glass is empty at 3.5 s. That starts wait1 while the bowl still has 0.5 s of filling
    // to go.
    chain()
        .rotate(WaterGlass, {0, 0, 120}, 1.0f, Ease::Linear)
        .localMove(WaterGlass, {0.89f, 2.1f, 0}, 1.5f, Ease::Linear,
                   [this] {
                       waterParticle->play();
                       SoundManager::effect(&SoundManager::watersound);
                   })
        .scale(GlassWater, 0.0f, 1.0f, Ease::Linear, [this] { startRoutine(wait1()); })
        .scale(BowlWater, 1.0f, 0.5f, Ease::Linear);  // the chain goes on from wait1
}

Routine MakingSceneScript::wait1() {
    // Must outlast the 0.5 s the bowl still needs in the previous chain; 2.8 s leaves 2.3 s to
    // spare. The water particles have then played for 3.8 s, counting the second in which the
    // glass empties.
    co_await waitSeconds(2.8);
    waterParticle->stop();
    chain()
        .rotate(WaterGlass, {0, 0, 0}, 0.7f, Ease::Linear)
        .localMove(WaterGlass, {15, 0, 0}, 0.7f, Ease::Linear,
                   [] { SoundManager::effect(&SoundManager::TaskComplete); })
        .localMove(GlueObj, {4.35f, -1.98f, 0}, 0.5f, Ease::Linear, [this] {
            attachDrag(GlueObj);
            HandIndication->setActive(true);
        });
}

// --- white glue --------------------------------------------------------------------------------

void MakingSceneScript::GlueToolMehtod() {
    HandIndication->setActive(false);
    removeDrag(GlueObj);
    // Unlike the water, the glue particles start when the turn ends, at 1.0 s, and keep playing
    // during the move. The sprite changes at 2.2 s, once the glue is over the bowl, and wait2
    // starts in the same callback, before the 3 s fade has run.
    chain()
        .rotate(GlueObj, {0, 0, 180}, 1.0f, Ease::Linear, [this] { glueParticle->play(); })
        .localMove(GlueObj, {-1, 3.02f, 0}, 1.2f, Ease::Linear,
                   [this] {
                       SoundManager::effect(&SoundManager::gluesound);
                       GlueObj->spriteRenderer()->setSprite(GlueChange);
                       startRoutine(wait2());
                   })
        .loops(1)
        .fade(GlueinBowl, 1.0f, 3.0f);  // the chain goes on from wait2
}

Routine MakingSceneScript::wait2() {
    // Shorter than the 3 s fade, so two chains overlap: the fade has 1 s left when the glue starts
    // to turn back. Turning and sliding out take 0.5 s each, so the glue is gone just as the fade
    // ends. Changing one of these times shifts that match.
    co_await waitSeconds(2);
    glueParticle->stop();
    chain()
        .rotate(GlueObj, {0, 0, 0}, 0.5f, Ease::Linear)
        .localMove(GlueObj, {15, 0, 0}, 0.5f, Ease::Linear, [] { SoundManager::effect(&SoundManager::TaskComplete); })
        .localMove(BorexOBj, {4.35f, -1.98f, 0}, 0.5f, Ease::Linear, [this] {
            attachDrag(BorexOBj);
            HandIndication->setActive(true);
        });
}

// --- borax -------------------------------------------------------------------------------------

void MakingSceneScript::BorexMethod() {
    HandIndication->setActive(false);
    removeDrag(BorexOBj);
    // Same timing as the glue: the powder falls from 1.0 s, and wait3 starts at 2.2 s together
    // with the fade in the bowl.
    chain()
        .rotate(BorexOBj, {0, 0, -100}, 1.0f, Ease::Linear, [this] { BorexPArticle->play(); })
        .localMove(BorexOBj, {-2.06f, 2.35f, 0}, 1.2f, Ease::Linear,
                   [this] {
                       SoundManager::effect(&SoundManager::gluesound);
                       BorexOBj->spriteRenderer()->setSprite(borexChange);
                       startRoutine(wait3());
                   })
        .loops(1)
        .fade(PowderInBowl, 1.0f, 3.0f);  // the chain goes on from wait3
}

Routine MakingSceneScript::wait3() {
    co_await waitSeconds(2);
    BorexPArticle->stop();
    // The vaseline gets its handler and the shared hint hand returns only after the borax has left
    // and the vaseline has arrived, 1.5 s into this chain.
    chain()
        .rotate(BorexOBj, {0, 0, 0}, 0.5f, Ease::Linear)
        .localMove(BorexOBj, {15, 0, 0}, 0.5f, Ease::Linear, [] { SoundManager::effect(&SoundManager::TaskComplete); })
        .localMove(VaselineObj, {4.35f, -1.98f, 0}, 0.5f, Ease::Linear, [this] {
            attachDrag(VaselineObj);
            HandIndication->setActive(true);
        });
}

// --- vaseline ----------------------------------------------------------------------------------

void MakingSceneScript::VaselineMethod() {
    HandIndication->setActive(false);
    removeDrag(VaselineObj);
    // The last pour. wait4 must be started from this callback, since it alone brings in the spoon.
    chain()
        .rotate(VaselineObj, {0, 0, 25}, 1.0f, Ease::Linear, [this] { vaselineParticle->play(); })
        .localMove(VaselineObj, {0.86f, 1.82f, 0}, 1.2f, Ease::Linear,
                   [this] {
                       SoundManager::effect(&SoundManager::gluesound);  // the vaseline keeps its sprite
                       startRoutine(wait4());
                   })
        .loops(1)
        .fade(vaselineBowl, 1.0f, 3.0f);  // the chain goes on from wait4
}

Routine MakingSceneScript::wait4() {
    co_await waitSeconds(2);
    vaselineParticle->stop();
    chain()
        .rotate(VaselineObj, {0, 0, 0}, 0.5f, Ease::Linear)
        .localMove(VaselineObj, {15, 0, 0}, 0.5f, Ease::Linear,
                   [this] {
                       SoundManager::effect(&SoundManager::TaskComplete);
                       // The event is recorded before the popup is asked for, so this finished
                       // pour is already counted in when showIfAllowed runs. The spoon's slide
                       // follows in the same chain.
                       engine().ratePopup().recordCustomEvent();
                       engine().ratePopup().showIfAllowed();
                   })
        .localMove(Spoon, {0.44f, -0.68f, 0}, 0.5f, Ease::Linear, [this] {
            // SpoonWorking has to be called many times to reach the last layer, so it does not
            // remove this handler as the pouring methods do. The spoon also has a hint hand of its
            // own.
            attachDrag(Spoon);
            SpoonIndicationHand->setActive(true);
        });
}

// --- stirring ----------------------------------------------------------------------------------

// No guard against a chain that is still running: every drag frame starts one more, and only
// completions move the stage on.
void MakingSceneScript::SpoonWorking() {
    log("In The Spoon Function Caliing");
    switch (SpoonCount) {
        case 0:
            // Each old layer gets a chain of its own, so they all fade out together in 0.5 s while
            // mix1 takes 1.5 s to appear. SpoonCount stays 0 until mix1 is fully in.
            for (auto& layer : previousMakeingObj) chain().fade(layer, 0.0f, 0.5f, Ease::Linear);
            chain().fade(mix1, 1.0f, 1.5f, Ease::Linear, [this] {
                SpoonCount = 1;
                logSpoonCount();
            });
            break;
        case 1: stirStage(mix1, mix2, 2); break;
        case 2: stirStage(mix2, mix3, 3); break;
        case 3: stirStage(mix3, mix4, 4); break;
        case 4:
            // The steps follow one another: mix4 out, mix5 in, spoon away, 0.5 s each. The Next
            // button therefore appears 1.5 s after this chain starts, when the spoon has left.
            chain()
                .fade(mix4, 0.0f, 0.5f, Ease::Linear)
                .fade(mix5, 1.0f, 0.5f, Ease::Linear,
                      [this] {
                          logSpoonCount();  // stays 4
                          SoundManager::stopLoop();
                      })
                .localMove(Spoon, {15, -0.68f, 0}, 0.5f, Ease::Linear, [this] {
                    NextSceneBtn->setActive(true);
                    chain().fade(SpoonIndicationHand, 0.0f, 0.0f);  // at once
                    SpoonIndicationHand->setActive(false);
                });
            break;
        default: break;
    }
}

// Fades one layer out and then the next one in, so SpoonCount takes its new value 1 s after the
// chain starts. The callback captures next by value and neither of the references, as it runs long
// after this call has returned.
void MakingSceneScript::stirStage(Ref<GameObject>& from, Ref<GameObject>& to, int next) {
    chain().fade(from, 0.0f, 0.5f, Ease::Linear).fade(to, 1.0f, 0.5f, Ease::Linear, [this, next] {
        SpoonCount = next;
        logSpoonCount();
    });
}

void MakingSceneScript::logSpoonCount() { log("SpoonCount:" + std::to_string(SpoonCount)); }

// --- Next --------------------------------------------------------------------------------------

void MakingSceneScript::RainBOwBtnScene() {
    // Undoes what start() switched on, so the settings button does not respond during the half
    // second before the scene is left.
    SettingbBtn->setInteractable(false);
    SoundManager::effect(&SoundManager::NormalButtonSound);
    startRoutine(wai());
}

Routine MakingSceneScript::wai() {
    co_await waitSeconds(0.5);
    routing::loadThroughLoadingScreen("RainBowScene");
}

/*
 * Plays the decoration stage as a relay of animation chains. A contact step such as
 * PinkNailPaintWork() disarms its tool and animates it, and the chain's last callback starts a
 * wait routine, which pauses, sends the tool off, flies the next one in and arms it. The tool
 * order exists only in these links, so adding or dropping a tool means changing the wait routine
 * before it. The cream has no successor: it ends in endOfToolStage(), which shows Next, and Next
 * leads to openKneading().
 */
#include "game/palette_decoration/pink_slime_general_script.h"

#include "game/palette_decoration/pink_slime_tool_drag.h"
#include "game/sounds/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

using namespace platform;

// Each string repeats its member's spelling, odd ones included. Renaming a member does not change
// its string, so the two have to be kept in step by hand.
PLATFORM_SCRIPT(PinkSlimeGeneralScript, t) {
    t.field("ParentObjTray", &PinkSlimeGeneralScript::ParentObjTray);
    t.field("PinkSlimeHandIndication", &PinkSlimeGeneralScript::PinkSlimeHandIndication);
    t.field("PinkNailPaint", &PinkSlimeGeneralScript::PinkNailPaint);
    t.field("PinkNailPaintOpen", &PinkSlimeGeneralScript::PinkNailPaintOpen);
    t.field("PinkNailPaintInTray", &PinkSlimeGeneralScript::PinkNailPaintInTray);
    t.field("PinkParticle", &PinkSlimeGeneralScript::PinkParticle);
    t.field("MascaraPink", &PinkSlimeGeneralScript::MascaraPink);
    t.field("MascaraChange", &PinkSlimeGeneralScript::MascaraChange);
    t.field("MasacaraAtTray", &PinkSlimeGeneralScript::MasacaraAtTray);
    t.field("PinkLipstickObj", &PinkSlimeGeneralScript::PinkLipstickObj);
    t.field("PinkLipstickPart", &PinkSlimeGeneralScript::PinkLipstickPart);
    t.field("PinkPart", &PinkSlimeGeneralScript::PinkPart);
    t.field("LipGlossOBj", &PinkSlimeGeneralScript::LipGlossOBj);
    t.field("LipGlossOpen", &PinkSlimeGeneralScript::LipGlossOpen);
    t.field("LipGlossInTray", &PinkSlimeGeneralScript::LipGlossInTray);
    t.field("PinkLipsGloss", &PinkSlimeGeneralScript::PinkLipsGloss);
    t.field("Foundation", &PinkSlimeGeneralScript::Foundation);
    t.field("LiquidFoundation", &PinkSlimeGeneralScript::LiquidFoundation);
    t.field("BaseBack", &PinkSlimeGeneralScript::BaseBack);
    t.field("BaseFront", &PinkSlimeGeneralScript::BaseFront);
    t.field("BaseChange", &PinkSlimeGeneralScript::BaseChange);
    t.field("Cream", &PinkSlimeGeneralScript::Cream);
    t.field("CreamCap", &PinkSlimeGeneralScript::CreamCap);
    t.field("CreamLiquid", &PinkSlimeGeneralScript::CreamLiquid);
    t.field("NextBtn", &PinkSlimeGeneralScript::NextBtn);
    t.field("PinkSlimetool", &PinkSlimeGeneralScript::PinkSlimetool);
    t.field("PinkSlimeHand", &PinkSlimeGeneralScript::PinkSlimeHand);
    t.field("BlueSlimetool", &PinkSlimeGeneralScript::BlueSlimetool);
    t.field("BlueSlimeHand", &PinkSlimeGeneralScript::BlueSlimeHand);
    t.field("Slimetool", &PinkSlimeGeneralScript::Slimetool);
    t.field("SlimeHand", &PinkSlimeGeneralScript::SlimeHand);
    t.field("SettingBtn", &PinkSlimeGeneralScript::SettingBtn);
    // The first seven operations are the tool steps in playing order; the last three are the Next
    // handlers, and the one that is called decides which kneading stage opens.
    t.op("PinkNailPaintWork", &PinkSlimeGeneralScript::PinkNailPaintWork);
    t.op("PinkMasacaraMethod", &PinkSlimeGeneralScript::PinkMasacaraMethod);
    t.op("PinkLipstickMethod", &PinkSlimeGeneralScript::PinkLipstickMethod);
    t.op("LIpGlossMehtod", &PinkSlimeGeneralScript::LIpGlossMehtod);
    t.op("FoundationMethod", &PinkSlimeGeneralScript::FoundationMethod);
    t.op("BaseMethod", &PinkSlimeGeneralScript::BaseMethod);
    t.op("CreamMethodI", &PinkSlimeGeneralScript::CreamMethodI);
    t.op("PinkHandOPenFun", &PinkSlimeGeneralScript::PinkHandOPenFun);
    t.op("BlueHandOPenFun", &PinkSlimeGeneralScript::BlueHandOPenFun);
    t.op("HandOPenFun", &PinkSlimeGeneralScript::HandOPenFun);
}

// Where every tool waits to be dragged, and where it goes when it is done (parent's coordinates).
static constexpr Vec3 kReadySpot{5.03f, -2.98f, 0};
static constexpr Vec3 kExitSpot{15, 0, 0};

// A tool's turn begins when it gets a drag handler (draggable from the next frame, resting where
// it is then) and ends when the handler and its collider go; both removals land at the end of the
// frame, so a finger still on the tool gets no release and no glide back.
void PinkSlimeGeneralScript::arm(const Ref<GameObject>& tool) {
    tool->addScript<PinkSlimeToolDrag>();
    PinkSlimeHandIndication->setActive(true);
}

// Each tool step calls this before building its chain. Without it a drag could pull against the
// animation, and the collider could touch the slime again and start the same chain twice.
void PinkSlimeGeneralScript::disarm(const Ref<GameObject>& tool) {
    PinkSlimeHandIndication->setActive(false);
    tool->removeScript<PinkSlimeToolDrag>();
    tool->removeBoxCollider();
}

// Has to run before the tool leaves or is switched off, so that a piece meant to stay no longer
// depends on the tool it came with.
void PinkSlimeGeneralScript::reattach(const Ref<GameObject>& piece) { piece->setParent(ParentObjTray.get()); }

// --- scene start -------------------------------------------------------------------------------

void PinkSlimeGeneralScript::start() {
    // The counterpart of openKneading(), which makes the button inert again.
    SettingBtn->setInteractable(true);
    // Arming waits for the end of the flight because the handler takes the tool's position at that
    // moment as its rest place. Armed earlier, the tool would glide back to a point on the way in.
    chain().localMove(PinkNailPaint, kReadySpot, 0.5f, Ease::Linear, [this] { arm(PinkNailPaint); });
}

// --- nail paint --------------------------------------------------------------------------------

void PinkSlimeGeneralScript::PinkNailPaintWork() {
    disarm(PinkNailPaint);
    // The open-bottle sprite is swapped in when alpha reaches 0, so the change is not seen. The
    // drops start after 1 + 1 + 1.5 + 0.5 = 4 seconds, once the bottle is tilted. The tray layer
    // then takes 4 + 3 + 3 = 10 seconds to reach full alpha, at an average of 0.1 a second in each
    // part.
    chain()
        .fade(PinkNailPaint, 0.0f, 1.0f, Ease::Linear,
              [this] { PinkNailPaint->spriteRenderer()->setSprite(PinkNailPaintOpen); })
        .fade(PinkNailPaint, 1.0f, 1.0f, Ease::Linear)
        .localMove(PinkNailPaint, {-2.57f, -1.11f, 0}, 1.5f, Ease::Linear)
        .rotate(PinkNailPaint, {0, 0, 103}, 0.5f, Ease::Linear,
                [this] {
                    PinkParticle->play();
                    SoundManager::effect(&SoundManager::watersound);
                })
        .fade(PinkNailPaintInTray, 0.4f, 4.0f)
        .fade(PinkNailPaintInTray, 0.7f, 3.0f)
        .fade(PinkNailPaintInTray, 1.0f, 3.0f, kDefaultEase, [this] { startRoutine(wait1()); });
}

Routine PinkSlimeGeneralScript::wait1() {
    co_await waitSeconds(3);
    // The effect runs until it is stopped here: 10 seconds of fading plus this 3 second wait, 13
    // in all. Changing the fade times in PinkNailPaintWork() changes that length too.
    PinkParticle->stop();
    // The bottle is turned upright before it leaves, and the mascara sets off only when the bottle
    // has arrived at the exit. These three moves add 1.5 seconds, so the mascara is armed about
    // 18.5 seconds after the nail paint's contact.
    chain()
        .rotate(PinkNailPaint, {0, 0, 0}, 0.5f, Ease::Linear)
        .localMove(PinkNailPaint, kExitSpot, 0.5f, Ease::Linear)
        .localMove(MascaraPink, kReadySpot, 0.5f, Ease::Linear, [this] { arm(MascaraPink); });
}

// --- mascara -----------------------------------------------------------------------------------

void PinkSlimeGeneralScript::PinkMasacaraMethod() {
    disarm(MascaraPink);
    // Uses the same hidden sprite swap as the nail paint. The sound and wait2() come at the end of
    // the tray fade, 1 + 1 + 1 + 3 = 6 seconds after contact.
    chain()
        .fade(MascaraPink, 0.0f, 1.0f, Ease::Linear,
              [this] { MascaraPink->spriteRenderer()->setSprite(MascaraChange); })
        .fade(MascaraPink, 1.0f, 1.0f, Ease::Linear)
        .localMove(MascaraPink, {-0.71f, -2.92f, 0}, 1.0f, Ease::Linear)
        .fade(MasacaraAtTray, 1.0f, 3.0f, kDefaultEase, [this] {
            SoundManager::effect(&SoundManager::SoundForMascara);
            startRoutine(wait2());
        });
}

Routine PinkSlimeGeneralScript::wait2() {
    co_await waitSeconds(0.5);
    // No turn back is needed here, because the mascara was never rotated.
    chain()
        .localMove(MascaraPink, kExitSpot, 0.5f, Ease::Linear)
        .localMove(PinkLipstickObj, kReadySpot, 0.5f, Ease::Linear, [this] { arm(PinkLipstickObj); });
}

// --- lipstick ----------------------------------------------------------------------------------

void PinkSlimeGeneralScript::PinkLipstickMethod() {
    disarm(PinkLipstickObj);
    // The case moves first, then only the stick turns, so the two need separate references from
    // here on.
    chain()
        .localMove(PinkLipstickObj, {1.71f, -2.92f, 0}, 1.0f, Ease::Linear)
        .rotate(PinkLipstickPart, {0, 0, 70}, 1.0f, Ease::Linear, [this] {
            SoundManager::effect(&SoundManager::BreakSound);
            PinkLipstickPart->spriteRenderer()->setSprite(PinkPart);
            // Done before wait3() starts, because half a second later that routine sends the case
            // to the exit while the stick has to stay.
            reattach(PinkLipstickPart);
            startRoutine(wait3());
        });
}

Routine PinkSlimeGeneralScript::wait3() {
    co_await waitSeconds(0.5);
    chain()
        .localMove(PinkLipstickObj, kExitSpot, 0.5f, Ease::Linear)
        .localMove(LipGlossOBj, kReadySpot, 0.5f, Ease::Linear, [this] { arm(LipGlossOBj); });
}

// --- lip gloss ---------------------------------------------------------------------------------

void PinkSlimeGeneralScript::LIpGlossMehtod() {
    disarm(LipGlossOBj);
    // Follows the nail paint's timing: drops after 4 seconds, 10 seconds of fading, then wait4().
    // The two chains are written out separately, so a timing change in one does not reach the
    // other.
    chain()
        .fade(LipGlossOBj, 0.0f, 1.0f, Ease::Linear, [this] { LipGlossOBj->spriteRenderer()->setSprite(LipGlossOpen); })
        .fade(LipGlossOBj, 1.0f, 1.0f, Ease::Linear)
        .localMove(LipGlossOBj, {-0.57f, -0.11f, 0}, 1.5f, Ease::Linear)
        .rotate(LipGlossOBj, {0, 0, 103}, 0.5f, Ease::Linear,
                [this] {
                    PinkLipsGloss->play();
                    SoundManager::effect(&SoundManager::watersound);
                })
        .fade(LipGlossInTray, 0.4f, 4.0f)
        .fade(LipGlossInTray, 0.7f, 3.0f)
        .fade(LipGlossInTray, 1.0f, 3.0f, kDefaultEase, [this] { startRoutine(wait4()); });
}

Routine PinkSlimeGeneralScript::wait4() {
    co_await waitSeconds(3);
    // Stopped before the turn back, so the tube does not go on dripping while it is raised and
    // flown out.
    PinkLipsGloss->stop();
    chain()
        .rotate(LipGlossOBj, {0, 0, 0}, 0.5f, Ease::Linear)
        .localMove(LipGlossOBj, kExitSpot, 0.5f, Ease::Linear)
        .localMove(Foundation, kReadySpot, 0.5f, Ease::Linear, [this] { arm(Foundation); });
}

// --- foundation --------------------------------------------------------------------------------

void PinkSlimeGeneralScript::FoundationMethod() {
    disarm(Foundation);
    // The liquid starts to grow only after the move and the tilt, 2 seconds in, and reaches scale
    // 1 at 3 seconds.
    chain()
        .localMove(Foundation, {-1.96f, -1.97f, 0}, 1.0f, Ease::Linear)
        .rotate(Foundation, {0, 0, 50}, 1.0f, Ease::Linear)
        .scale(LiquidFoundation, 1.0f, 1.0f, Ease::Linear, [this] {
            SoundManager::effect(&SoundManager::BreakSound);
            // Keeps the liquid behind when wait5() turns the bottle upright and sends it away.
            reattach(LiquidFoundation);
            startRoutine(wait5());
        });
}

Routine PinkSlimeGeneralScript::wait5() {
    co_await waitSeconds(2);
    // The 2 second pause before this leaves the finished liquid in view; with the three moves, the
    // base is armed 3.5 seconds after the liquid is full.
    chain()
        .rotate(Foundation, {0, 0, 0}, 0.5f, Ease::Linear)
        .localMove(Foundation, kExitSpot, 0.5f, Ease::Linear)
        .localMove(BaseBack, kReadySpot, 0.5f, Ease::Linear, [this] { arm(BaseBack); });
}

// --- base --------------------------------------------------------------------------------------

void PinkSlimeGeneralScript::BaseMethod() {
    disarm(BaseBack);
    // The container arrives first and the piece then moves by itself. Both targets are in the
    // coordinates of each object's own parent, so they can't be compared directly.
    chain()
        .localMove(BaseBack, {-1.96f, -0.97f, 0}, 1.0f, Ease::Linear)
        .localMove(BaseFront, {-2.16f, -0.97f, 0}, 1.0f, Ease::Linear, [this] {
            SoundManager::effect(&SoundManager::BreakSound);
            BaseFront->spriteRenderer()->setSprite(BaseChange);
            // The piece changes parent before wait6() moves the container, which would otherwise
            // be able to take it along.
            reattach(BaseFront);
            startRoutine(wait6());
        });
}

Routine PinkSlimeGeneralScript::wait6() {
    co_await waitSeconds(1);
    chain().localMove(BaseBack, kExitSpot, 0.5f, Ease::Linear).localMove(Cream, kReadySpot, 0.5f, Ease::Linear, [this] {
        arm(Cream);
    });
}

// --- cream -------------------------------------------------------------------------------------

void PinkSlimeGeneralScript::CreamMethodI() {
    disarm(Cream);
    // Seven steps of 0.5 seconds, 3.5 in all: the tube is turned over and placed, the cap comes
    // off and fades, the cream grows, and the tube fades. CreamLiquid is reattached one step
    // before that last fade, ahead of the tube being switched off.
    chain()
        .rotate(Cream, {0, 0, 180}, 0.5f, Ease::Linear)
        .localMove(Cream, {-1.3f, -0.5f, 0}, 0.5f, Ease::Linear)
        .localMove(CreamCap, {-0.51f, -1.98f, 0}, 0.5f, Ease::Linear)
        .rotate(CreamCap, {0, 0, 31}, 0.5f, Ease::Linear)
        .fade(CreamCap, 0.0f, 0.5f)
        .scale(CreamLiquid, 0.7f, 0.5f, kDefaultEase, [this] { reattach(CreamLiquid); })
        .fade(Cream, 0.0f, 0.5f, Ease::Linear, [this] { endOfToolStage(); });
}

// Takes the place of a wait routine for the last tool: the cream has already faded out where it
// stands, so it is switched off instead of flown to the exit, and nothing further is armed.
void PinkSlimeGeneralScript::endOfToolStage() {
    SoundManager::effect(&SoundManager::BreakSound);
    Cream->setActive(false);
    engine().ratePopup().recordCustomEvent();
    engine().ratePopup().showIfAllowed();
    SoundManager::effect(&SoundManager::TaskComplete);
    // Next appears only here, so the kneading stage can't be opened from it before all seven tools
    // are done.
    NextBtn->setActive(true);
}

// --- Next: to the kneading stage ------------------------------------------------------------------

// The pink and blue stages keep the slots they were first written with; a style added later fills
// the unnamed pair, so it never has to pose as pink.
void PinkSlimeGeneralScript::PinkHandOPenFun() { openKneading(PinkSlimeHand, PinkSlimetool); }
void PinkSlimeGeneralScript::BlueHandOPenFun() { openKneading(BlueSlimeHand, BlueSlimetool); }
void PinkSlimeGeneralScript::HandOPenFun() { openKneading(SlimeHand, Slimetool); }

// Both parameters have the same type, so the compiler won't notice a swap: the kneading stage to
// show comes first, the tool stage to hide second.
void PinkSlimeGeneralScript::openKneading(const Ref<GameObject>& hand, const Ref<GameObject>& tool) {
    SettingBtn->setInteractable(false);
    SoundManager::effect(&SoundManager::NormalButtonSound);
    hand->setActive(true);
    tool->setActive(false);
}

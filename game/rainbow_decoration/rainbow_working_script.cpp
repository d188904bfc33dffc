/*
 * Runs the tool stage, one tool at a time. A button press locks the button row, counts itself and
 * brings its tool in; a tap on that tool is matched by object name and starts the tool's chain,
 * whose last step unlocks the next button. The press count and the frame of the latest press are
 * shared with the per-frame check, which brings up Next once twenty presses are in. The small
 * helpers at the end are what the chains call when their steps complete, and they skip references
 * that are not set.
 */
#include "game/rainbow_decoration/rainbow_working_script.h"

#include <string>

#include "game/ad_manager/mob_ads_network.h"
#include "game/rainbow_decoration/rainbow_chain_words.h"
#include "game/sounds/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/core/trace.h"

using namespace platform;
using namespace rainbow_chain;
using S = RainbowWorkingScript;

PLATFORM_SCRIPT(RainbowWorkingScript, t) {
    t.field("SaveBtnValue", &S::SaveBtnValue);
    t.field("ValueCounter", &S::ValueCounter);
    t.field("_stop", &S::_stop);
    t.field("NextBtn", &S::NextBtn);
    t.field("AllButtonForScene", &S::AllButtonForScene);
    t.field("AllObjParent", &S::AllObjParent);
    t.field("EyePinkShadowBack", &S::EyePinkShadowBack);
    t.field("PinkGlitter", &S::PinkGlitter);
    t.field("EyePinkShadow1", &S::EyePinkShadow1);
    t.field("EyePinkShadowPowder", &S::EyePinkShadowPowder);
    t.field("BaseFront", &S::BaseFront);
    t.field("BrownBase", &S::BrownBase);
    t.field("BasePowder", &S::BasePowder);
    t.field("Mascara", &S::Mascara);
    t.field("MascaraOpen", &S::MascaraOpen);
    t.field("MascaraAtTry", &S::MascaraAtTry);
    t.field("BBCream", &S::BBCream);
    t.field("BBCreamCap", &S::BBCreamCap);
    t.field("BBCreamLiquid", &S::BBCreamLiquid);
    t.field("FoundationBase", &S::FoundationBase);
    t.field("FoundationLiquid", &S::FoundationLiquid);
    t.field("Cream", &S::Cream);
    t.field("CreamCap", &S::CreamCap);
    t.field("CreamLiquid", &S::CreamLiquid);
    t.field("GreenMascara", &S::GreenMascara);
    t.field("GreenMascaraOpen", &S::GreenMascaraOpen);
    t.field("GreenMascaraAtTry", &S::GreenMascaraAtTry);
    t.field("RedLipStickLower", &S::RedLipStickLower);
    t.field("RedLipStickUpper", &S::RedLipStickUpper);
    t.field("PurpleLipStickLower", &S::PurpleLipStickLower);
    t.field("PurpleLipStickUpper", &S::PurpleLipStickUpper);
    t.field("EllipseTYpe1", &S::EllipseTYpe1);
    t.field("EllipseTYpe1Change", &S::EllipseTYpe1Change);
    t.field("EllipseTYpe2", &S::EllipseTYpe2);
    t.field("EllipseTYpe2Change", &S::EllipseTYpe2Change);
    t.field("EllipseTYpe3", &S::EllipseTYpe3);
    t.field("EllipseTYpe3Change", &S::EllipseTYpe3Change);
    t.field("EllipseTYpe4", &S::EllipseTYpe4);
    t.field("EllipseTYpe4Change", &S::EllipseTYpe4Change);
    t.field("EllipseTYpe5", &S::EllipseTYpe5);
    t.field("EllipseTYpe5Change", &S::EllipseTYpe5Change);
    t.field("EllipseTYpe6", &S::EllipseTYpe6);
    t.field("EllipseTYpe6Change", &S::EllipseTYpe6Change);
    t.field("BlueNailPaint", &S::BlueNailPaint);
    t.field("BlueNailLIquid", &S::BlueNailLIquid);
    t.field("RedNailPaint", &S::RedNailPaint);
    t.field("RedNailLIquid", &S::RedNailLIquid);
    t.field("PinkNailPaint", &S::PinkNailPaint);
    t.field("PinkNailLIquid", &S::PinkNailLIquid);
    t.field("PurpleNailPaint", &S::PurpleNailPaint);
    t.field("PurpleNailLIquid", &S::PurpleNailLIquid);
    t.field("YellowNailPaint", &S::YellowNailPaint);
    t.field("YellowNailLIquid", &S::YellowNailLIquid);
    t.field("RainBowToolScene", &S::RainBowToolScene);
    t.field("RanibOwHandScene", &S::RanibOwHandScene);
    t.field("HandForAim", &S::HandForAim);
    t.field("handbtn1", &S::handbtn1);
    t.field("handbtn2", &S::handbtn2);
    t.field("handbtn3", &S::handbtn3);
    t.field("handbtn4", &S::handbtn4);
    t.field("handbtn5", &S::handbtn5);
    t.field("SettingBtn", &S::SettingBtn);
    t.op("RainBowButtonMethod", &S::RainBowButtonMethod);
    t.op("MakeUpToolS", &S::MakeUpToolS);
    t.op("OPenHandSceneOFRainBow", &S::OPenHandSceneOFRainBow);
}

namespace {

// Both the length of the tool table and the press count that completes the stage, so a new tool
// needs a table entry, a branch in RainBowButtonMethod and a name in MakeUpToolS as well.
constexpr int kToolButtons = 20;

// Value -> the tool its press slides in; the ellipses (9 to 14) appear in place instead.
constexpr S::Object S::*kToolOf[kToolButtons] = {
    &S::EyePinkShadowBack,   &S::BaseFront,     &S::Mascara,         &S::BBCream,
    &S::FoundationBase,      &S::Cream,         &S::GreenMascara,    &S::RedLipStickLower,
    &S::PurpleLipStickLower, &S::EllipseTYpe1,  &S::EllipseTYpe2,    &S::EllipseTYpe3,
    &S::EllipseTYpe4,        &S::EllipseTYpe5,  &S::EllipseTYpe6,    &S::BlueNailPaint,
    &S::RedNailPaint,        &S::PinkNailPaint, &S::PurpleNailPaint, &S::YellowNailPaint,
};

}  // namespace

// --- stage control -------------------------------------------------------------------------------

void RainbowWorkingScript::start() {
    hideBannerInline();
    // Rearms the one-time completion in update().
    _stop = false;
    if (SettingBtn) SettingBtn->setInteractable(true);
}

// BtnValue is the button's place in AllButtonForScene and also the tool's index in kToolOf, so the
// two orders must agree. Value 3, for example, hides the fourth button and slides BBCream in.
void RainbowWorkingScript::RainBowButtonMethod(int BtnValue) {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    SaveBtnValue = BtnValue;
    // The whole row is locked here, and the chain started by tapping the tool unlocks the next
    // button through EnableButton. This keeps a second tool from coming in while one is still
    // being used.
    for (const Object& b : AllButtonForScene)
        if (b && b->button()) b->button()->setInteractable(false);
    // The list comes from scene data and may be shorter than the tool table, so its own size is
    // checked before indexing.
    if (BtnValue >= 0 && BtnValue < static_cast<int>(AllButtonForScene.size()))
        Hide(AllButtonForScene[static_cast<std::size_t>(BtnValue)]);
    ValueCounter += 1;
    log("VAlue Counter : " + std::to_string(ValueCounter));
    // Lets update() tell the press's own frame from the ones after it.
    pressFrame_ = engine().time().frameCount();
    Show(HandForAim);

    // Each hint hand covers a run of buttons: 0, 1, 2 to 8, 9 to 14 and 15 to 19. The chain before
    // a button shows the hand that the button's press hides: chain 8 ends by showing handbtn4, and
    // press 9 hides it here.
    if (BtnValue == 0) {
        log("0");
        Hide(handbtn1);
    } else if (BtnValue == 1) {
        log("1");
        Hide(handbtn2);
    } else if (BtnValue >= 2 && BtnValue <= 8) {
        Hide(handbtn3);
    } else if (BtnValue >= 9 && BtnValue <= 14) {
        const Object& ellipse = this->*kToolOf[BtnValue];
        // The ellipse is made active first, then faded up to full opacity over 0.5 s. The return
        // skips the slide below, which would move it to the other tools' entry position.
        Show(ellipse);
        Hide(handbtn4);
        chain().fade(ellipse, 1.0f, 0.5f, Linear);
        return;
    } else if (BtnValue >= 15 && BtnValue <= 19) {
        Hide(handbtn5);
    } else {
        // Values without a tool stop here, before kToolOf is indexed.
        return;
    }
    // Scene data keeps each tool off screen until this slides it in.
    chain().localMove(this->*kToolOf[BtnValue], {0.23f, 0, 0}, 0.5f, Linear);
}

void RainbowWorkingScript::MakeUpToolS() {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    Input& in = engine().input();
    // Only the frame in which the pointer goes down counts, so a held finger cannot start the same
    // chain again.
    if (!in.pointerDownThisFrame()) return;
    log("In Down Condition");
    // Colliders are looked up in world coordinates, while the pointer reports screen ones.
    Vec2 world = engine().screenToWorld(in.pointerPosition());
    GameObject* hit = engine().colliderAt(world);
    // The aiming hand goes on a miss too, since this comes before the hit test.
    Hide(HandForAim);
    if (!hit) return;

    const std::string& name = hit->name();
    // These are exact scene object names, some unlike the field names: "Glitter" belongs to the
    // eye shadow, and "GreeenMascara" has three e's. Renaming an object in the scene makes its tap
    // do nothing, as does any name not listed. The numbers are button values: "EllipseType3"
    // passes 11, which EllipseChain turns into row 11 - 9 = 2.
    if (name == "Glitter") EyeShadowChain();
    else if (name == "BaseBrown") BasePowderChain();
    else if (name == "Mascara") MascaraChain();
    else if (name == "BBCream") BBCreamChain();
    else if (name == "FoundationBottle") FoundationChain();
    else if (name == "CreamMakeUp") CreamChain();
    else if (name == "GreeenMascara") GreenMascaraChain();
    else if (name == "RedLipstickLower") RedLipstickChain();
    else if (name == "PurpleLipstickLower") PurpleLipstickChain();
    else if (name == "EllipseType1") EllipseChain(9);
    else if (name == "EllipseType2") EllipseChain(10);
    else if (name == "EllipseType3") EllipseChain(11);
    else if (name == "EllipseType4") EllipseChain(12);
    else if (name == "EllipseType5") EllipseChain(13);
    else if (name == "EllipseType6") EllipseChain(14);
    else if (name == "BlueNailPaint") NailPaintChain(15);
    else if (name == "RedNailPaint") NailPaintChain(16);
    else if (name == "PinkNailPaint") NailPaintChain(17);
    else if (name == "PurpleNailPaint") NailPaintChain(18);
    else if (name == "YellowNailPaint") NailPaintChain(19);
}

void RainbowWorkingScript::update() {
    // Buttons click in the pointer phase, before updates: the check waits for the frame after
    // the press, so the twentieth press's own frame (its tool starting to slide in) comes first.
    if (ValueCounter == kToolButtons && !_stop && engine().time().frameCount() > pressFrame_) {
        log("Show Text HEer");
        SoundManager::effect(&SoundManager::TaskComplete);
        Show(NextBtn);
        // Without this the sound and the log line would repeat on every frame while the count
        // stays at twenty.
        _stop = true;
    }
}

void RainbowWorkingScript::OPenHandSceneOFRainBow() {
    if (SettingBtn) SettingBtn->setInteractable(false);
    SoundManager::effect(&SoundManager::NormalButtonSound);
    Show(RanibOwHandScene);
    Hide(RainBowToolScene);
}

// --- shared "then" actions -----------------------------------------------------------------------

void RainbowWorkingScript::EnableButton(std::size_t n, bool withAnimation) {
    if (n >= AllButtonForScene.size()) return;
    GameObject* b = AllButtonForScene[n].get();
    if (!b || !b->button()) return;
    b->button()->setInteractable(true);
    // False leaves the attention state as it is; it does not switch it off.
    if (withAnimation) b->button()->setAttention(true);
}

// Moves a finished piece from its container to the shared parent. Chains that hide the container
// call this first, so the piece stays on the slime when the container goes.
void RainbowWorkingScript::Reattach(const Object& piece) {
    if (piece && AllObjParent) piece->setParent(AllObjParent.get(), true);
}

// Played at the end of every tool's chain, not just the mascara's.
void RainbowWorkingScript::ToolSound() { SoundManager::effect(&SoundManager::SoundForMascara); }

void RainbowWorkingScript::Show(const Object& o) {
    if (o) o->setActive(true);
}

void RainbowWorkingScript::Hide(const Object& o) {
    if (o) o->setActive(false);
}

void RainbowWorkingScript::TakeSprite(const Object& o, SpriteRef s) {
    if (o && o->spriteRenderer()) o->spriteRenderer()->setSprite(s);
}

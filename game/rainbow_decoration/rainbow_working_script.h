#pragma once
// The rainbow tool stage: twenty make-up buttons used in one fixed order. A press brings its tool
// in, a tap on the tool runs the tool's chain, and the chain's end unlocks the next button. After
// the twentieth press the Next button opens the kneading stage.
//
// The chains live beside this file, one file per group of tools:
//   rainbow_powder_chains.cpp    eye shadow, base powder
//   rainbow_mascara_chains.cpp   mascara, green mascara
//   rainbow_cream_chains.cpp     BB cream, foundation, cream
//   rainbow_lipstick_chains.cpp  red and purple lipsticks
//   rainbow_ellipse_chains.cpp   the six ellipse decorations
//   rainbow_nail_paint_chains.cpp the five nail paints
#include <cstddef>
#include <vector>

#include "platform/core/script.h"

class RainbowWorkingScript : public platform::Script {
public:
    using Object = platform::Ref<platform::GameObject>;
    using SpriteRef = const platform::Sprite*;

    int SaveBtnValue = 0;  ///< value of the last tool button pressed (kept, never read)
    int ValueCounter = 0;  ///< tool-button presses so far; never reset while the scene lives
    bool _stop = false;    ///< the Next button has been shown
    Object NextBtn;
    std::vector<Object> AllButtonForScene;  ///< entry i is the tool button of value i
    Object AllObjParent;                    ///< finished make-up pieces are re-attached here so they stay

    // The tools, their moving parts and their replacement sprites.
    Object EyePinkShadowBack, PinkGlitter;
    SpriteRef EyePinkShadow1 = nullptr, EyePinkShadowPowder = nullptr;
    Object BaseFront, BrownBase;
    SpriteRef BasePowder = nullptr;
    Object Mascara;
    SpriteRef MascaraOpen = nullptr;
    Object MascaraAtTry;
    Object BBCream, BBCreamCap, BBCreamLiquid;
    Object FoundationBase, FoundationLiquid;
    Object Cream, CreamCap, CreamLiquid;
    Object GreenMascara;
    SpriteRef GreenMascaraOpen = nullptr;
    Object GreenMascaraAtTry;
    Object RedLipStickLower, RedLipStickUpper, PurpleLipStickLower, PurpleLipStickUpper;
    Object EllipseTYpe1;
    SpriteRef EllipseTYpe1Change = nullptr;
    Object EllipseTYpe2;
    SpriteRef EllipseTYpe2Change = nullptr;
    Object EllipseTYpe3;
    SpriteRef EllipseTYpe3Change = nullptr;
    Object EllipseTYpe4;
    SpriteRef EllipseTYpe4Change = nullptr;
    Object EllipseTYpe5;
    SpriteRef EllipseTYpe5Change = nullptr;
    Object EllipseTYpe6;
    SpriteRef EllipseTYpe6Change = nullptr;
    Object BlueNailPaint, BlueNailLIquid, RedNailPaint, RedNailLIquid, PinkNailPaint, PinkNailLIquid, PurpleNailPaint,
        PurpleNailLIquid, YellowNailPaint, YellowNailLIquid;

    Object RainBowToolScene;                                  ///< this stage
    Object RanibOwHandScene;                                  ///< the kneading stage
    Object HandForAim;                                        ///< pointing hand shown while a tool waits for its tap
    Object handbtn1, handbtn2, handbtn3, handbtn4, handbtn5;  ///< hint hands over the button groups
    platform::PartRef<platform::Button> SettingBtn;

    void start() override;
    /// The completion check: shows Next once, in the frame after the twentieth press.
    void update() override;

    /// A tool button, bound with its value 0 to 19.
    void RainBowButtonMethod(int BtnValue);
    /// Pointer-down on the play area: routes a tap on a tool to its chain.
    void MakeUpToolS();
    /// The Next button: on to the kneading stage.
    void OPenHandSceneOFRainBow();

    // --- the chains, by tool value (one file per group) ---------------------------------------
    void EyeShadowChain();           // 0
    void BasePowderChain();          // 1
    void MascaraChain();             // 2
    void BBCreamChain();             // 3
    void FoundationChain();          // 4
    void CreamChain();               // 5
    void GreenMascaraChain();        // 6
    void RedLipstickChain();         // 7
    void PurpleLipstickChain();      // 8
    void EllipseChain(int value);    // 9 to 14
    void NailPaintChain(int value);  // 15 to 19

    // The nail paints' end actions (the order differs from bottle to bottle).
    void BlueNailPaintEnd();
    void RedNailPaintEnd();
    void PinkNailPaintEnd();
    void PurpleNailPaintEnd();
    void YellowNailPaintEnd();

    // --- what the chains' "then" actions share ------------------------------------------------
    /// Makes entry `n` of AllButtonForScene interactable, with the attention pulse when asked.
    /// An entry the list does not hold is left alone.
    void EnableButton(std::size_t n, bool withAnimation);
    /// The piece becomes a child of AllObjParent, keeping its pose in the world.
    void Reattach(const Object& piece);
    /// The end-of-tool sound.
    static void ToolSound();
    static void Show(const Object& o);
    static void Hide(const Object& o);
    static void TakeSprite(const Object& o, SpriteRef s);

private:
    /// Frame of the last tool-button press: the completion check looks from the next frame on.
    unsigned long pressFrame_ = 0;
};

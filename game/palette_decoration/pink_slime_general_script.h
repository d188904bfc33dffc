#pragma once
// The decoration sequence of the pink and of the blue stage (each stage its own instance and
// scene data). Seven tools are offered strictly one at a time: each flies in to the ready spot,
// gets a drag handler and the hint hand, and when the child drops it on the slime its chain leaves
// its make-up on the slime and sends it to the exit spot; the end of that chain brings the next
// tool. After the cream the Next button opens the kneading stage of the stage's colour.
#include "platform/core/script.h"

class PinkSlimeGeneralScript : public platform::Script {
public:
    platform::Ref<platform::GameObject> ParentObjTray;            ///< pieces that stay are re-attached to it
    platform::Ref<platform::GameObject> PinkSlimeHandIndication;  ///< hint hand while a tool waits
    platform::Ref<platform::GameObject> PinkNailPaint;            ///< "PinkNailPaint"
    const platform::Sprite* PinkNailPaintOpen = nullptr;
    platform::Ref<platform::GameObject> PinkNailPaintInTray;   ///< starts transparent
    platform::PartRef<platform::ParticleEffect> PinkParticle;  ///< nail paint drops
    platform::Ref<platform::GameObject> MascaraPink;           ///< "Mascara"
    const platform::Sprite* MascaraChange = nullptr;
    platform::Ref<platform::GameObject> MasacaraAtTray;    ///< starts transparent
    platform::Ref<platform::GameObject> PinkLipstickObj;   ///< "LipStickLower", the case
    platform::Ref<platform::GameObject> PinkLipstickPart;  ///< the stick; stays on the slime
    const platform::Sprite* PinkPart = nullptr;            ///< the stick's look on the slime
    platform::Ref<platform::GameObject> LipGlossOBj;       ///< "LipGloss"
    const platform::Sprite* LipGlossOpen = nullptr;
    platform::Ref<platform::GameObject> LipGlossInTray;         ///< starts transparent
    platform::PartRef<platform::ParticleEffect> PinkLipsGloss;  ///< lip gloss drops
    platform::Ref<platform::GameObject> Foundation;             ///< "PurpleFoundation"
    platform::Ref<platform::GameObject> LiquidFoundation;       ///< grows to scale 1 and stays
    platform::Ref<platform::GameObject> BaseBack;               ///< "BaseBack", the container
    platform::Ref<platform::GameObject> BaseFront;              ///< the piece; stays on the slime
    const platform::Sprite* BaseChange = nullptr;               ///< the piece's look on the slime
    platform::Ref<platform::GameObject> Cream;                  ///< "Cream", the tube
    platform::Ref<platform::GameObject> CreamCap;
    platform::Ref<platform::GameObject> CreamLiquid;    ///< grows to scale 0.7 and stays
    platform::Ref<platform::GameObject> NextBtn;        ///< hidden until the cream is done
    platform::Ref<platform::GameObject> PinkSlimetool;  ///< the pink tool stage
    platform::Ref<platform::GameObject> PinkSlimeHand;  ///< the pink kneading stage
    platform::Ref<platform::GameObject> BlueSlimetool;  ///< the blue tool stage
    platform::Ref<platform::GameObject> BlueSlimeHand;  ///< the blue kneading stage
    platform::Ref<platform::GameObject> Slimetool;      ///< a later style's tool stage
    platform::Ref<platform::GameObject> SlimeHand;      ///< a later style's kneading stage
    platform::PartRef<platform::Button> SettingBtn;     ///< the scene's settings button

    void start() override;

    // Steps, started by each tool's contact with the slime.
    void PinkNailPaintWork();
    void PinkMasacaraMethod();
    void PinkLipstickMethod();
    void LIpGlossMehtod();
    void FoundationMethod();
    void BaseMethod();
    void CreamMethodI();

    /// Next of the pink stage: from the tool stage to the kneading stage.
    void PinkHandOPenFun();
    /// Next of the blue stage.
    void BlueHandOPenFun();
    /// Next of a style added later, with its stages in its own two fields.
    void HandOPenFun();

private:
    platform::Routine wait1();
    platform::Routine wait2();
    platform::Routine wait3();
    platform::Routine wait4();
    platform::Routine wait5();
    platform::Routine wait6();
    void arm(const platform::Ref<platform::GameObject>& tool);
    void disarm(const platform::Ref<platform::GameObject>& tool);
    void reattach(const platform::Ref<platform::GameObject>& piece);
    void endOfToolStage();
    void openKneading(const platform::Ref<platform::GameObject>& hand, const platform::Ref<platform::GameObject>& tool);
};

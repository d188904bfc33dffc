// Chains 0 and 1: the pink eye shadow and the base powder. The piece moves out of its compact
// onto the slime and stays; the compact fades out.
#include "game/rainbow_decoration/rainbow_chain_words.h"
#include "game/rainbow_decoration/rainbow_working_script.h"
#include "platform/core/trace.h"

using namespace rainbow_chain;

// Tapped object "Glitter".
void RainbowWorkingScript::EyeShadowChain() {
    platform::log("ComingBtnToolWorking");
    TakeSprite(PinkGlitter, EyePinkShadow1);
    chain()
        .localMove(PinkGlitter, {1, -7.33f, 0}, 0.5f, Linear,
                   [this] {
                       TakeSprite(PinkGlitter, EyePinkShadowPowder);
                       Reattach(PinkGlitter);
                   })
        .fade(EyePinkShadowBack, 0, 0.3f, Default, [this] {
            ToolSound();
            Hide(EyePinkShadowBack);
            EnableButton(1, false);
            Show(handbtn2);
        });
}

// Tapped object "BaseBrown".
void RainbowWorkingScript::BasePowderChain() {
    platform::log("BaseBrown");
    chain()
        .localMove(BrownBase, {-1, -6.33f, 0}, 0.5f, Linear,
                   [this] {
                       TakeSprite(BrownBase, BasePowder);
                       Reattach(BrownBase);
                   })
        .fade(BaseFront, 0, 0.3f, Default, [this] {
            ToolSound();
            Hide(BaseFront);
            EnableButton(2, true);
            Show(handbtn3);
        });
}

// Chains 3, 4 and 5: the BB cream, the foundation and the cream. The cap comes off (or the bottle
// tilts), the cream grows out and moves onto the slime, where it stays; the container goes.
#include "game/rainbow_decoration/rainbow_chain_words.h"
#include "game/rainbow_decoration/rainbow_working_script.h"
#include "platform/core/trace.h"

using namespace rainbow_chain;

// Tapped object "BBCream".
void RainbowWorkingScript::BBCreamChain() {
    platform::log("BBCreamOBj");
    chain()
        .localMove(BBCreamCap, {-0.51f, -1.98f, 0}, 0.5f, Linear)
        .rotate(BBCreamCap, {0, 0, 31}, 0.5f, Linear)
        .fade(BBCreamCap, 0, 0.5f, Default)
        .scale(BBCreamLiquid, 0.6f, 0.5f, Default)
        .localMove(BBCreamLiquid, {-2, -3, 0}, 0.5f, Linear)
        .rotate(BBCreamLiquid, {0, 0, 0}, 0.5f, Linear)
        .fade(BBCream, 0, 0.5f, Linear, [this] {
            ToolSound();
            Reattach(BBCreamLiquid);
            Hide(BBCream);
            EnableButton(4, true);
            Show(handbtn3);
        });
}

// Tapped object "FoundationBottle"; nothing is logged.
void RainbowWorkingScript::FoundationChain() {
    chain()
        .localMove(FoundationBase, {1, -1, 0}, 0.5f, Linear)
        .rotate(FoundationBase, {0, 0, 30}, 0.5f, Linear)
        .scale(FoundationLiquid, 0.3f, 0.5f, Linear)
        .localMove(FoundationLiquid, {-2.37f, 0.58f, 0}, 0.5f, Linear)
        .scale(FoundationLiquid, 0.7f, 0.5f, Linear, [this] {
            ToolSound();
            Reattach(FoundationLiquid);
            Hide(FoundationBase);
            EnableButton(5, true);
            Show(handbtn3);
        });
}

// Tapped object "CreamMakeUp".
void RainbowWorkingScript::CreamChain() {
    platform::log("CreamOBj");
    chain()
        .localMove(CreamCap, {-0.51f, -1.98f, 0}, 0.5f, Linear)
        .rotate(CreamCap, {0, 0, 31}, 0.5f, Linear)
        .fade(CreamCap, 0, 0.5f, Default)
        .scale(CreamLiquid, 0.6f, 0.5f, Default)
        .localMove(CreamLiquid, {2, 3, 0}, 0.5f, Linear)
        .rotate(CreamLiquid, {0, 0, 0}, 0.5f, Linear)
        .fade(Cream, 0, 0.5f, Linear, [this] {
            ToolSound();
            Reattach(CreamLiquid);
            Hide(Cream);
            EnableButton(6, true);
            Show(handbtn3);
        });
}

// Chains 2 and 6: the mascara and the green mascara. The open wand moves onto the slime, its mark
// fades in there and stays, and the wand leaves to the right.
#include "game/rainbow_decoration/rainbow_chain_words.h"
#include "game/rainbow_decoration/rainbow_working_script.h"
#include "platform/core/trace.h"

using namespace rainbow_chain;

// Tapped object "Mascara".
void RainbowWorkingScript::MascaraChain() {
    platform::log("MascaraOBj");
    TakeSprite(Mascara, MascaraOpen);
    chain()
        .localMove(Mascara, {3.63f, -1.01f, 0}, 0.5f, Linear)
        .fade(MascaraAtTry, 1, 0.5f, Default, [this] { Reattach(MascaraAtTry); })
        .localMove(Mascara, {15.29f, -1.87f, 0}, 0.5f, Linear, [this] {
            ToolSound();
            Hide(Mascara);
            EnableButton(3, true);
            Show(handbtn3);
        });
}

// Tapped object "GreeenMascara".
void RainbowWorkingScript::GreenMascaraChain() {
    platform::log("GreeenMascaraObj");
    TakeSprite(GreenMascara, GreenMascaraOpen);
    chain()
        .localMove(GreenMascara, {0.1f, -3.01f, 0}, 0.5f, Linear)
        .fade(GreenMascaraAtTry, 1, 0.5f, Default, [this] { Reattach(GreenMascaraAtTry); })
        .localMove(GreenMascara, {15.29f, -1.87f, 0}, 0.5f, Linear, [this] {
            ToolSound();
            Hide(GreenMascara);
            EnableButton(7, true);
            Show(handbtn3);
        });
}

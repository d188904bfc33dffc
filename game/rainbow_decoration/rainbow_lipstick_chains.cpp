// Chains 7 and 8: the red and the purple lipstick. The case lies down on the slime, the stick
// turns and stays there, and the case leaves to the right (it is not hidden: it waits off screen).
#include "game/rainbow_decoration/rainbow_chain_words.h"
#include "game/rainbow_decoration/rainbow_working_script.h"

using namespace rainbow_chain;

// Tapped object "RedLipstickLower"; nothing is logged.
void RainbowWorkingScript::RedLipstickChain() {
    chain()
        .localMove(RedLipStickLower, {1.97f, -2.26f, 0}, 0.5f, Linear)
        .rotate(RedLipStickLower, {0, 0, 73}, 0.5f, Linear)
        .rotate(RedLipStickUpper, {0, 0, -20}, 0.5f, Linear, [this] { Reattach(RedLipStickUpper); })
        .localMove(RedLipStickLower, {17, -2.26f, 0}, 0.5f, Linear, [this] {
            ToolSound();
            EnableButton(8, true);
            Show(handbtn3);
        });
}

// Tapped object "PurpleLipstickLower"; nothing is logged.
void RainbowWorkingScript::PurpleLipstickChain() {
    chain()
        .localMove(PurpleLipStickLower, {2.97f, -2.26f, 0}, 0.5f, Linear)
        .rotate(PurpleLipStickLower, {0, 0, 73}, 0.5f, Linear)
        .rotate(PurpleLipStickUpper, {0, 0, -20}, 0.5f, Linear, [this] { Reattach(PurpleLipStickUpper); })
        .localMove(PurpleLipStickLower, {17, -2.26f, 0}, 0.5f, Linear, [this] {
            ToolSound();
            EnableButton(9, true);
            Show(handbtn4);
        });
}

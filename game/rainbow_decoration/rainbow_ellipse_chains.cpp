// Chains 9 to 14: the six ellipse decorations. Each is one step: the ellipse, already shown and
// faded in by its button, moves onto the slime and takes its second sprite. Nothing is logged.
#include "game/rainbow_decoration/rainbow_chain_words.h"
#include "game/rainbow_decoration/rainbow_working_script.h"

using namespace rainbow_chain;
using S = RainbowWorkingScript;

namespace {

struct EllipseRow {
    S::Object S::*ellipse;
    float x;  // the step's target is (x, -2.61, 0)
    S::SpriteRef S::*secondSprite;
    std::size_t nextButton;
    bool withAnimation;
    S::Object S::*hintHand;
};

// By value 9 to 14 (tapped objects "EllipseType1" to "EllipseType6").
// Ellipse            x       second sprite           next  animation  hint hand shown
constexpr EllipseRow kEllipses[] = {
    {&S::EllipseTYpe1, -1.49f, &S::EllipseTYpe1Change, 10, false, &S::handbtn4},
    {&S::EllipseTYpe2, 1.49f, &S::EllipseTYpe2Change, 11, false, &S::handbtn4},
    {&S::EllipseTYpe3, 1.29f, &S::EllipseTYpe3Change, 12, false, &S::handbtn4},
    {&S::EllipseTYpe4, 1.19f, &S::EllipseTYpe4Change, 13, false, &S::handbtn4},
    {&S::EllipseTYpe5, 1.0f, &S::EllipseTYpe5Change, 14, false, &S::handbtn4},
    {&S::EllipseTYpe6, -1.19f, &S::EllipseTYpe6Change, 15, true, &S::handbtn5},
};

}  // namespace

void RainbowWorkingScript::EllipseChain(int value) {
    if (value < 9 || value > 14) return;
    const EllipseRow* row = &kEllipses[value - 9];
    chain().localMove(this->*row->ellipse, {row->x, -2.61f, 0}, 0.5f, Linear, [this, row] {
        ToolSound();
        TakeSprite(this->*row->ellipse, this->*row->secondSprite);
        EnableButton(row->nextButton, row->withAnimation);
        Show(this->*row->hintHand);
    });
}

// Chains 15 to 19: the five nail paints. The bottle moves over the slime and tips, its paint grows
// to full size there (scene data keeps the paints outside their bottles, so they stay), and the
// bottle leaves to the right and is hidden.
#include "game/rainbow_decoration/rainbow_chain_words.h"
#include "game/rainbow_decoration/rainbow_working_script.h"
#include "platform/core/trace.h"

using namespace rainbow_chain;
using S = RainbowWorkingScript;

namespace {

struct NailPaintRow {
    S::Object S::*bottle;
    const char* loggedOnTap;
    Vec3 target;  // step 1
    S::Object S::*paint;
    void (S::*endActions)();
};

// By value 15 to 19 (the tapped objects bear the bottles' field names).
// Bottle               logged on tap          step 1 target          paint                end actions
constexpr NailPaintRow kNailPaints[] = {
    {&S::BlueNailPaint, "BlueNailPaintOBj", {-0.32f, -0.94f, 0}, &S::BlueNailLIquid, &S::BlueNailPaintEnd},
    {&S::RedNailPaint, "RedNailPaintOBj", {-0.46f, -2.03f, 0}, &S::RedNailLIquid, &S::RedNailPaintEnd},
    {&S::PinkNailPaint, "PinkNailPaintObj", {3.51f, -0.82f, 0}, &S::PinkNailLIquid, &S::PinkNailPaintEnd},
    {&S::PurpleNailPaint, "PurpleNailPaintobj", {1.49f, -1.02f, 0}, &S::PurpleNailLIquid, &S::PurpleNailPaintEnd},
    {&S::YellowNailPaint, "YellowNailPaintObj", {4.1f, -2.25f, 0}, &S::YellowNailLIquid, &S::YellowNailPaintEnd},
};

}  // namespace

void RainbowWorkingScript::NailPaintChain(int value) {
    if (value < 15 || value > 19) return;
    const NailPaintRow* row = &kNailPaints[value - 15];
    platform::log(row->loggedOnTap);
    const Object& bottle = this->*row->bottle;
    chain()
        .localMove(bottle, row->target, 0.5f, Linear)
        .rotate(bottle, {0, 0, 121}, 0.5f, Linear)
        .scale(this->*row->paint, 1, 0.5f, Default)
        .localMove(bottle, {15.29f, -1.87f, 0}, 0.5f, Linear, [this, row] { (this->*row->endActions)(); });
}

void RainbowWorkingScript::BlueNailPaintEnd() {
    ToolSound();
    Hide(BlueNailPaint);
    EnableButton(16, true);
    Show(handbtn5);
}

void RainbowWorkingScript::RedNailPaintEnd() {
    ToolSound();
    Hide(RedNailPaint);
    EnableButton(17, true);
    Show(handbtn5);
}

void RainbowWorkingScript::PinkNailPaintEnd() {
    ToolSound();
    Hide(PinkNailPaint);
    EnableButton(18, true);
    Show(handbtn5);
}

void RainbowWorkingScript::PurpleNailPaintEnd() {
    ToolSound();
    Hide(PurpleNailPaint);
    Show(handbtn5);
    EnableButton(19, true);
}

// The last tool. Entry 20 of AllButtonForScene is past the twenty tool buttons: the stage's list
// holds none, so EnableButton leaves it alone (the Next button is already up since the twentieth
// press). A list that does hold a 21st button gets it made interactable here.
void RainbowWorkingScript::YellowNailPaintEnd() {
    ToolSound();
    Hide(YellowNailPaint);
    EnableButton(20, false);
    Show(handbtn5);
}

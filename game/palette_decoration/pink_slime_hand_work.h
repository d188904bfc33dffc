#pragma once
// The kneading stage of the pink and of the blue slime. The hand slides in and gets a drag
// handler; every drag frame starts the cross-fade of the current kneading stage, and only the end
// of a cross-fade moves `count` on, so a held finger piles up runs of one step until the first of
// them ends. After seven cross-fades the stretch button shows; one more drag frame shows the last
// picture and sends the hand away.
#include <vector>

#include "platform/core/script.h"

class PinkSlimeHandWork : public platform::Script {
public:
    int count = 0;  ///< kneading stage, 0 to 7
    std::vector<platform::Ref<platform::GameObject>>
        PinkSlimeHandsArray;                                  ///< frames 0 to 8; 0 visible, the rest transparent
    platform::Ref<platform::GameObject> HandWorking;          ///< "HandWork", the hand the child drags
    platform::Ref<platform::GameObject> pinkSlimeStretchBtn;  ///< hidden until kneading is done
    platform::Ref<platform::GameObject> pinkSlimehand;        ///< this kneading stage
    platform::Ref<platform::GameObject> pinkSlimeStrectch;    ///< the stretch stage
    platform::Ref<platform::GameObject> Hand4;                ///< hint hand
    platform::PartRef<platform::Button> SettingBtn;           ///< the scene's settings button

    void start() override;
    /// Every drag frame of the hand: starts the step of the current `count`.
    void HandWorkingPinkSlime();
    /// Stretch button of the pink stage.
    void NexttoStrecth();
    /// Stretch button of the blue stage; the same as NexttoStrecth.
    void NexttoStrecthBlue();

private:
    void kneadingStep(int c);
    void lastKneadingStep();
    void openStretchStage();
};

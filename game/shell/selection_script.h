#pragma once
// Bowl selection: one bowl shown at a time, left and right step through them, a bowl's pick
// button stores its slime style and opens the making scene half a second later.
#include <vector>

#include "platform/core/script.h"

class SelectionScript : public platform::Script {
public:
    std::vector<platform::Ref<platform::GameObject>> AllBowlsObjs;
    platform::PartRef<platform::Button> rightButton;
    platform::PartRef<platform::Button> leftButton;
    int BowlsCounter = 0;
    platform::PartRef<platform::Button> SettingBtn;
    /// An arrow with no bowl left in its direction looks disabled (greyed, not pressable) until
    /// the other arrow steps back. Off, both stay pressable at the ends and only the bounds hold.
    bool arrowsGreyAtEnds = false;

    void start() override;

    void RightButton();
    void LeftButton();
    /// `value` is the bowl's style: 0 rainbow, 1 pink, 2 blue.
    void BtnForMakeingScene(int value);

private:
    void showOnlyCurrentBowl();
    platform::Routine wait1();
};

#pragma once
// Touch control of a stretching hand: the hand follows a finger that began on it, kept inside its
// own rectangle ("Hand Front" on the left, "Hand Front-1" on the right). Any finger that lifts
// lets go of both hands. Once a hand has moved, the back-to-selection button shows (unless scene
// data leaves that to the finale: `showsSelectionOnMove`); its handler is here too.
#include "platform/core/script.h"

class TouchObj : public platform::Script {
public:
    bool moveAllowed = false;                          ///< a touch began on this hand and none has ended since
    platform::Ref<platform::GameObject> objects;       ///< own object; its sprite's world bounds are the hit area
    platform::Ref<platform::GameObject> SelectionBtn;  ///< shown once the hand has moved
    platform::Ref<platform::GameObject> HAnd3;         ///< hint hand, hidden 3 seconds after the start
    platform::PartRef<platform::Button> SettingBtn;    ///< the scene's settings button
    /// Whether a hand's move shows `SelectionBtn`; false where the finale shows it with the reward.
    bool showsSelectionOnMove = true;

    void start() override;
    void update() override;
    /// The hands move under the child's fingers for as long as the stage lasts.
    bool handlesPointer() const override { return true; }
    /// Back to bowl selection, through the loading screen.
    void BAckelection();

private:
    platform::Routine wait();
    void moveTo(platform::Vec2 p);
};

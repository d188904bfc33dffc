#pragma once
// A stage whose slime is kneaded by dragging the hand object "Hand" around it. The making scene's
// drag handler (ToolDrags) drives it: one stroke on every drag frame, and when the kneading is done
// it slides the hand away. A stage script implements this, so the handler knows no stage.
#include "platform/core/script.h"

class KneadedSlime : public platform::Script {
public:
    /// One drag frame of the kneading hand.
    virtual void kneadStroke() = 0;
    virtual bool kneadingDone() const = 0;
    /// The kneading hand, slid away when the kneading is done.
    virtual platform::Ref<platform::GameObject> kneadingHand() const = 0;
    /// Whether the kneading sound stops when the finger lifts off the hand.
    virtual bool kneadSoundStopsWhenLifted() const = 0;
};

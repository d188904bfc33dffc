#pragma once
// A hint that shows the gesture: the hint object's picture presses at `from`, travels to `to`
// and glides back, round after round, for as long as the object is shown. Scripts only show and
// hide the hint; the motion is drawn, it moves no transform and touches no collider.
//
// A hint may instead circle (`circle` > 0): its picture, pressed, goes round a circle about
// `centre`, as a finger stirs or kneads; or tap (`tap`): it presses and lifts where it is, twice
// a round, as a finger taps.
//
// A UI hint may instead point at the live button: it keeps its side of the panel and moves to the
// height of the first interactable button among its siblings, nudging towards it.
#include <string>

#include "platform/core/math.h"

namespace platform {

class GameObject;

struct Gesture {
    Vec2 from{0, 0};       ///< world offset from the object's place where the stroke begins (the tool)
    Vec2 to{0, 0};         ///< world offset where it ends (the drop target)
    float seconds = 2.2f;  ///< one round
    float circle = 0;      ///< radius in world units of a circling hint; 0: a stroke from `from` to `to`
    Vec2 centre{0, 0};     ///< world offset of the circle's middle from the object's place
    bool tap = false;
    bool pointAtLive = false;
    /// Seconds after which a hidden hint shows again (drawn only) while `about`, the thing it
    /// shows how to use, may still be worked by touch and is not being held; 0: never.
    float again = 0;
    std::string about;  ///< a sibling's name (a root's, for a root hint)
    /// Scaled seconds `about` has waited unheld since the hint was last shown; the engine keeps it.
    double idle = 0;
    bool dueAgain = false;  ///< drawn again now (the engine keeps it)
    /// Scaled seconds since the object was last shown; the engine keeps it (0 while hidden).
    double shown = 0;

    struct Pose {
        Vec2 offset;      ///< world units (world hints); the nudge in canvas pixels (UI hints)
        float scale = 1;  ///< pressed a little while the stroke is on
        float alpha = 1;
    };
    /// Where the picture is `shown` seconds into its rounds.
    Pose pose() const;
};

}  // namespace platform

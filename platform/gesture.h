#pragma once
// A hint that shows the gesture: the hint object's picture presses at `from`, travels to `to`
// and glides back, round after round, for as long as the object is shown. Scripts only show and
// hide the hint; the motion is drawn, it moves no transform and touches no collider.
//
// A UI hint may instead point at the live button: it keeps its side of the panel and moves to the
// height of the first interactable button among its siblings, nudging towards it.
#include "platform/math.h"

namespace platform {

class GameObject;

struct Gesture {
    Vec2 from{0, 0};       ///< world offset from the object's place where the stroke begins (the tool)
    Vec2 to{0, 0};         ///< world offset where it ends (the drop target)
    float seconds = 2.2f;  ///< one round
    bool pointAtLive = false;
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

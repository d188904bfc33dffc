#pragma once
// What a press can reach, frame by frame, measured with the engine's own hit testing: the press
// box of every tool and button a child could press now, the smallest each ever was, and which
// two of them shared a press. The native phone test and the browser page (`?pressAreas=1`) both
// measure with it, so the rule for what counts is in one place (docs/scene-data.md, "Press areas").
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/touch_area.h"

namespace platform {

class Engine;

/// One thing a press can reach now.
struct PressTarget {
    std::string path;
    ScreenBox box;  ///< where presses reach it
    ScreenBox own;  ///< its picture's own box
    bool askedFor;  ///< an interactable button, or a tool a touch-driven script moves now
    bool world;     ///< a collider in the world (a tool); otherwise a UI element
};

class PressSurvey {
public:
    /// Maps a screen point (the engine's pixels, origin bottom left) into the unit the findings
    /// are given in (the page: CSS pixels). None: screen pixels.
    using ToUnits = std::function<Vec2(Vec2)>;
    explicit PressSurvey(ToUnits toUnits = nullptr) : toUnits_(std::move(toUnits)) {}

    /// Measures the frame the engine has just run; a frame with a finger down is left out (a
    /// tool being dragged is where the finger puts it).
    void look(Engine& e);

    struct Smallest {
        float side = 0;  ///< its smallest shorter side seen
        bool world = false;
        std::string scene;  ///< the active scene when it was that small
    };
    /// By object path, each thing a press could reach in some frame looked at.
    const std::map<std::string, Smallest>& smallest() const { return smallest_; }
    /// "A and B": two press boxes that overlapped while one of them was asked for.
    const std::set<std::string>& overlaps() const { return overlaps_; }
    /// The scenes in which something could be pressed.
    const std::set<std::string>& scenes() const { return scenes_; }

private:
    std::vector<PressTarget> reachable(Engine& e);

    ToUnits toUnits_;
    std::map<std::string, Smallest> smallest_;
    std::set<std::string> overlaps_;
    std::set<std::string> scenes_;
    std::map<std::string, Vec2> lastPlace_;  // a tool's place in the frame before: is it still?
    std::set<std::string> pressableBefore_;  // tools a touch-driven script has moved in some frame
};

}  // namespace platform

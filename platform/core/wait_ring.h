#pragma once
// What shows that the next tool is coming while a tool does its work: a ring at the spot where the
// next tool will be ready, filling at the pace of the work, from the moment a listed tool's turn
// ends (it can no longer be moved by touch) until a listed tool's turn begins or the ring is full.
// Scene data gives each tool's time until the next is ready; drawn only, like the hints.
#include <string>
#include <vector>

namespace platform {

struct WaitRing {
    std::vector<std::string> after;  ///< the tools, by name (siblings, or roots for a root ring)
    std::vector<float> seconds;      ///< per tool: scaled seconds from its turn's end to the next tool's
    float radius = 0.9f;             ///< world units

    // Kept by the engine (touch_answers.cpp).
    std::vector<bool> wasLive;  ///< each tool could be moved by touch last frame
    int running = -1;           ///< the tool whose work the ring waits for, or -1
    double elapsed = 0;         ///< scaled seconds since that tool's turn ended

    /// How full the ring is, 0 to 1, or a negative number while it is not shown.
    float fill() const;
};

}  // namespace platform

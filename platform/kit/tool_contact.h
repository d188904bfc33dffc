#pragma once
// What a dragged tool does when its collider begins to touch another: every contact writes "Here";
// a contact with the drop target (the object carrying the target's tag) writes "Here Coliision"
// and, if the tool's own object name has a row, "Here coliiion done" and the owner's step for it.
// The play-script tests and the traces read these three lines.
#include <cstddef>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/trace.h"

namespace platform {

/// One row: a tool's object name and the owner's step it starts on the drop target.
template <class Owner>
struct ToolStep {
    const char* tool;
    void (Owner::*step)();
};

template <class Owner, std::size_t N>
void toolContact(const GameObject& tool, const GameObject& other, const std::string& targetTag, Owner* owner,
                 const ToolStep<Owner> (&steps)[N]) {
    log("Here");
    if (other.tag() != targetTag) return;
    log("Here Coliision");
    for (const ToolStep<Owner>& row : steps) {
        if (tool.name() != row.tool) continue;
        log("Here coliiion done");
        (owner->*row.step)();
        return;
    }
}

}  // namespace platform

#pragma once
// The child must never be stuck: at every moment some touch leads on. A way on is a scene load
// under way, an animation or timed step that will end, an interactable button or pointer-down area
// on screen, or an active touch-driven script (a draggable tool, a hand) that is not waiting
// unseen in the wings.
#include <string>

#include "platform/core/engine.h"

namespace app {

/// "" when some way on exists; otherwise what was looked for, for the failure message.
std::string stuckReason(platform::Engine& e);

}  // namespace app

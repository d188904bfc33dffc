#pragma once
// Where the loading screen is taking the game, kept below every scene's scripts: each routed
// scene change stores its target here, and the ad manager reads whether the bar has filled once.
// LoadingMenuScene (game/shell/loading_menu_scene.h) has them as its own statics.
#include <string>

#include "platform/core/engine.h"

struct LoadingRoute {
    /// Name of the scene loaded when the bar is full; set by every routed change.
    static platform::EngineLocal<std::string> sceneName;
    /// "MainMenu" after launch, "OtherScene;" after the first full bar.
    static platform::EngineLocal<std::string> PreviousSceneName;
};

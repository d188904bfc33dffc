/*
 * Defines the two engine-local scene names that the loading route shares.
 */
#include "game/state/loading_route.h"

platform::EngineLocal<std::string> LoadingRoute::sceneName;
platform::EngineLocal<std::string> LoadingRoute::PreviousSceneName;

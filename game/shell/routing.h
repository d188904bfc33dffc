#pragma once
// Every ordinary scene change goes through the loading screen: store the target, load "LoadingMenu".
#include <string>

namespace routing {

/// The routed scene change: the loading screen loads `target` when its bar is full.
void loadThroughLoadingScreen(const std::string& target);

}  // namespace routing

/*
 * Hands the target over in a static that the loading screen reads once it starts, so it is stored
 * before the load is requested.
 */
#include "game/shell/routing.h"

#include "game/shell/loading_menu_scene.h"
#include "platform/core/engine.h"

namespace routing {

void loadThroughLoadingScreen(const std::string& target) {
    *LoadingMenuScene::sceneName = target;
    platform::Engine::current().loadScene("LoadingMenu");
}

}  // namespace routing

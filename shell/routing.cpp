/*
 * Stores the target in shared state before requesting the loading scene, which later loads it.
 */
#include "shell/routing.h"

#include "platform/engine.h"
#include "shell/loading_menu_scene.h"

namespace routing {

void loadThroughLoadingScreen(const std::string& target) {
    *LoadingMenuScene::sceneName = target;
    platform::Engine::current().loadScene("LoadingMenu");
}

}  // namespace routing

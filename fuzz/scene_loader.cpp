// Scene data from any text: the loader either builds a scene or throws SceneError naming the
// file and the JSON path; nothing else may escape, crash or leak. The real scenes, prefabs,
// sprites and clips are on hand, so fuzzed objects can reach every part and script reader.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_loader.h"

namespace {

platform::Engine& engine() {
    static platform::Engine* e = [] {
        auto* made = new platform::Engine(platform::EngineConfig{SLIME_SCENES_DIR, SLIME_ASSETS_DIR, false});
        made->trace().setEchoLogs(false);
        made->trace().setKeepLines(false);
        return made;
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Engine& e = engine();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<platform::Scene> scene;
    try {
        scene = platform::loadSceneText(e, "Fuzz", text, "Fuzz.json");
    } catch (const platform::SceneError&) {
        return 0;
    }
    // As when the engine replaces a scene: every object goes, with its scripts and parts.
    scene->destroyAll();
    return 0;
}

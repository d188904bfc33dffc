#pragma once
// Scene data: one JSON file a scene under the scenes folder, prefabs under scenes/prefabs, the build
// list in scenes/build.json. Everything is checked at load; a problem throws SceneError naming the
// file, the JSON path and what is wrong. The format is described in docs/scene-data.md.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class Engine;
class GameObject;
class Scene;
struct Sprite;

struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Reads scenes/NAME.json into a new scene whose objects have run no hooks yet.
std::unique_ptr<Scene> loadSceneFile(Engine& engine, const std::string& name);
/// Parses scene data from text (tests, fuzzing); `file` names it in errors.
std::unique_ptr<Scene> loadSceneText(Engine& engine, const std::string& name, const std::string& text,
                                     const std::string& file);
/// The sprites that scenes/NAME.json's objects name which are active as it loads, before any
/// script runs (a script may show more). Builds the scene and lets it go; throws like a load.
std::vector<const Sprite*> spritesShownOnLoad(Engine& engine, const std::string& name);
/// Builds a prefab's tree under `parent` (nullptr: a root of `scene`) and activates it.
GameObject* instantiatePrefab(Engine& engine, const std::string& prefab, Scene& scene, GameObject* parent);
std::vector<std::string> readBuildList(const std::string& path);

}  // namespace platform

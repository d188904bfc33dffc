#pragma once
// Scenes: a named tree of objects with a camera and a UI canvas. The SceneManager holds the active
// scene and the persistent scene of objects that survive scene loads; loads happen at the end of
// the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/kit/touch_answers.h"

namespace platform {

class Engine;

struct CanvasSettings {
    Vec2 referenceResolution{1280, 720};
    /// Scene data "match": 0 follows the screen's width, 1 its height. Without it the canvas
    /// expands: the whole reference resolution fits on every screen shape, as the world's 16:9
    /// picture does, and the canvas grows beyond it to the real screen edges.
    std::optional<float> matchWidthOrHeight;
};

class Scene {
public:
    /// How the scene answers touches (scene data "touch"; off unless asked for).
    TouchSettings touch;
    /// `engine`: the engine whose world the scene is part of; its objects reach the engine through it.
    explicit Scene(std::string name, Engine* engine = nullptr);
    ~Scene();
    const std::string& name() const { return name_; }
    Engine* engine() const { return engine_; }
    /// The engine takes a scene built in code: it and the objects it holds now belong to `e`.
    void setEngine(Engine* e);
    /// Tells scenes apart even when a new one takes the address of one that was freed.
    std::uint64_t serial() const { return serial_; }
    int buildIndex = -1;

    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    std::shared_ptr<GameObject> createRoot(std::string name);
    /// Adopts an object (with its subtree) as a root of this scene.
    void adoptRoot(std::shared_ptr<GameObject> obj);
    std::shared_ptr<GameObject> releaseRoot(GameObject* obj);
    /// Object by path from the scene root ("Canvas/Menu/Play"), or nullptr.
    GameObject* findPath(const std::string& path) const;
    /// Visits every object depth first, in child order; stop by returning false.
    bool forEach(const std::function<bool(GameObject&)>& visit) const;

    GameObject* mainCamera() const { return camera_.get(); }
    void setMainCamera(GameObject* cam) { camera_ = cam ? cam->ref() : Ref<GameObject>(); }
    /// UI roots are objects with a UI rect whose parent has none; they span the whole canvas.
    CanvasSettings canvas;

    void destroyAll();
    /// Audio sources that start when the scene does (loader fills it).
    std::vector<GameObject*> playOnAwake;

    /// A sprite the scene's data named (prefabs instantiated into it too), with the object whose
    /// part or script named it: a renderer keeps ready the sprites of active objects.
    struct NamedSprite {
        const Sprite* sprite;
        Ref<GameObject> by;
    };
    const std::vector<NamedSprite>& namedSprites() const { return namedSprites_; }
    void noteSprite(const Sprite* s, GameObject& by);
    /// Takes over what `from` named for the objects under `root` (moved into this scene).
    void takeNamedSprites(Scene& from, GameObject& root);
    /// Calls `fn` with each named sprite whose object is active in the hierarchy; forgets those
    /// of destroyed objects.
    template <class F>
    void forEachSpriteOfActiveObjects(F&& fn) {
        std::erase_if(namedSprites_, [](const NamedSprite& n) { return !n.by; });
        for (const NamedSprite& n : namedSprites_)
            if (n.by->activeInHierarchy()) fn(n.sprite);
    }

private:
    std::string name_;
    Engine* engine_ = nullptr;
    std::uint64_t serial_;
    std::vector<NamedSprite> namedSprites_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    Ref<GameObject> camera_;
};

}  // namespace platform

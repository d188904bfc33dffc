#pragma once
// Scenes: a named tree of objects with a camera and a UI canvas. The SceneManager holds the active
// scene and the persistent scene of objects that survive scene loads; loads happen at the end of
// the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/game_object.h"

namespace platform {

struct CanvasSettings {
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
};

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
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

private:
    std::string name_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    Ref<GameObject> camera_;
};

}  // namespace platform

/*
 * Keeps a scene's list of root objects and the sprites its data named. A root enters through
 * adoptRoot(), which gives its whole subtree this scene, and leaves through releaseRoot() or
 * destroyAll(); lookups and visits start from that list. The sprite notes are kept apart from the
 * tree, so moving an object between scenes also takes a call to takeNamedSprites().
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <atomic>

namespace platform {

Scene::Scene(std::string name, Engine* engine) : name_(std::move(name)), engine_(engine) {
    static std::atomic<std::uint64_t> next{1};
    serial_ = next++;
}

Scene::~Scene() = default;

void Scene::setEngine(Engine* e) {
    engine_ = e;
    for (auto& r : roots_) r->setEngineRecursive(e);
}

void Scene::noteSprite(const Sprite* s, GameObject& by) {
    if (s) namedSprites_.push_back({s, by.ref()});
}

std::shared_ptr<GameObject> Scene::createRoot(std::string name) {
    auto obj = std::make_shared<GameObject>(std::move(name), engine_);
    adoptRoot(obj);
    // After adoption, so the object already has its scene when its active state is worked out.
    obj->refreshHierarchyState(true);
    return obj;
}

void Scene::adoptRoot(std::shared_ptr<GameObject> obj) {
    obj->setSceneRecursive(this);
    roots_.push_back(std::move(obj));
}

std::shared_ptr<GameObject> Scene::releaseRoot(GameObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [obj](auto& r) { return r.get() == obj; });
    if (it == roots_.end()) return nullptr;
    auto keep = *it;
    roots_.erase(it);
    return keep;
}

GameObject* Scene::findPath(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string::npos) return r.get();
        // A miss goes on to the next root: with two roots named "Canvas", "Canvas/Menu" may be
        // found under the second.
        if (auto* hit = r->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

static bool visitTree(GameObject& o, const std::function<bool(GameObject&)>& visit) {
    if (!visit(o)) return false;
    // By index with the size read each time, so a visitor may append children without breaking the
    // loop.
    for (std::size_t i = 0; i < o.children().size(); ++i)
        if (!visitTree(*o.children()[i], visit)) return false;
    return true;
}

bool Scene::forEach(const std::function<bool(GameObject&)>& visit) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (!visitTree(*roots_[i], visit)) return false;
    return true;
}

void Scene::takeNamedSprites(Scene& from, GameObject& root) {
    auto under = [&root](const NamedSprite& n) {
        for (GameObject* o = n.by.get(); o; o = o->parent())
            if (o == &root) return true;
        return false;
    };
    for (const NamedSprite& n : from.namedSprites_)
        if (under(n)) namedSprites_.push_back(n);
    std::erase_if(from.namedSprites_, under);
}

void Scene::destroyAll() {
    // Should destroyNow() alter roots_, the copy keeps the loop valid and the objects alive for
    // the second pass.
    auto roots = roots_;
    for (auto& r : roots) r->destroyNow();
    for (auto& r : roots) r->setSceneRecursive(nullptr);
    roots_.clear();
}

}  // namespace platform

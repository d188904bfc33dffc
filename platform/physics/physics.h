#pragma once
// 2D physics behind the engine's interface. Every box collider is a sensor fixture on a body of
// its object's type; bodies follow their objects' poses before each step and never sleep.
// Contact begin goes to the scripts of both objects.
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class GameObject;

class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;

    /// Phase 3: syncs bodies with the objects of the loaded scenes, steps, reports contacts.
    void step(const std::vector<GameObject*>& colliderObjects, float dt);
    /// Topmost collider (highest sprite order, then latest in scene order) at a world point.
    GameObject* pointQuery(Vec2 world, const std::vector<GameObject*>& colliderObjects) const;
    /// Drops the fixture and body of an object's collider (removal, destroy, deactivation).
    void release(GameObject& obj);
    std::size_t bodyCount() const;

private:
    using ContactBegins = std::vector<std::pair<std::weak_ptr<GameObject>, std::weak_ptr<GameObject>>>;
    /// Tells the scripts of both objects of each pair that still exist.
    static void reportContactBegins(const ContactBegins& begins);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

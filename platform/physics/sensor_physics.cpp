// The engine's physics for the browser build, where Box2D is not available: the colliders are all
// sensors, so contact begin and point queries are the whole job (sensor_world.h keeps Box2D's
// rules, and the native tests hold it against Box2D).
#include <cmath>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/script.h"
#include "platform/physics/physics.h"
#include "platform/physics/sensor_world.h"

namespace platform {

struct Physics::Impl {
    sensor::SensorColliders colliders;
    sensor::SensorWorld world;
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;

std::size_t Physics::bodyCount() const { return impl_->colliders.count(); }

void Physics::release(GameObject& obj) { impl_->colliders.release(obj); }

void Physics::step(const std::vector<GameObject*>& objects, float) {
    Impl& m = *impl_;
    std::vector<std::pair<std::weak_ptr<GameObject>, std::weak_ptr<GameObject>>> begins;
    for (auto [ka, kb] : m.world.step(m.colliders.update(objects))) {
        GameObject *a = m.colliders.owner(ka), *b = m.colliders.owner(kb);
        if (a && b) begins.emplace_back(a->weak_from_this(), b->weak_from_this());
    }
    reportContactBegins(begins);
}

}  // namespace platform

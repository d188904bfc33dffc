// The engine's physics for the browser build, where Box2D is not available: the colliders are all
// sensors, so contact begin and point queries are the whole job (sensor_world.h keeps Box2D's
// rules, and the native tests hold it against Box2D).
#include <cmath>
#include <memory>

#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/script.h"
#include "platform/web/sensor_world.h"

namespace platform {

struct Physics::Impl {
    web::SensorColliders colliders;
    web::SensorWorld world;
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
    for (auto& [wa, wb] : begins) {
        auto a = wa.lock(), b = wb.lock();
        if (!a || !b) continue;
        // Copies: a contact hook may remove scripts or colliders.
        auto sa = a->scripts(), sb = b->scripts();
        for (auto& s : sa)
            if (s->enabledState && !a->isRemoving(s.get())) s->onContactBegin(*b);
        for (auto& s : sb)
            if (s->enabledState && !b->isRemoving(s.get())) s->onContactBegin(*a);
    }
}

GameObject* Physics::pointQuery(Vec2 world, const std::vector<GameObject*>& objects) const {
    GameObject* best = nullptr;
    int bestOrder = 0;
    for (GameObject* o : objects) {
        BoxCollider* col = o->boxCollider();
        if (!col || !o->activeInHierarchy()) continue;
        // Test against the object's oriented box, in its local frame.
        Vec3 local = o->localToWorld().applyInverse({world.x, world.y, 0});
        float hx = col->size.x * 0.5f, hy = col->size.y * 0.5f;
        if (std::fabs(local.x - col->offset.x) > hx || std::fabs(local.y - col->offset.y) > hy) continue;
        int order = o->spriteRenderer() ? o->spriteRenderer()->sortingOrder : 0;
        if (!best || order >= bestOrder) { best = o; bestOrder = order; }
    }
    return best;
}

}  // namespace platform

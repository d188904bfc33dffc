// The engine's physics for the browser build, where Box2D is not available: the colliders are all
// sensors, so only contact begin and point queries are needed (sensor_world.h keeps Box2D's rules).
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/script.h"
#include "platform/web/sensor_world.h"

namespace platform {

namespace {

web::SensorBody sensorBody(BodyType t) {
    switch (t) {
        case BodyType::Static: return web::SensorBody::Static;
        case BodyType::Kinematic: return web::SensorBody::Kinematic;
        case BodyType::Dynamic: return web::SensorBody::Dynamic;
    }
    return web::SensorBody::Static;
}

struct Fixture {
    std::uint64_t key = 0;
    web::SensorBody body = web::SensorBody::Static;
    Vec2 scale{0, 0};
    std::weak_ptr<GameObject> owner;
};

}  // namespace

struct Physics::Impl {
    web::SensorWorld world;
    std::unordered_map<GameObject*, Fixture> fixtures;
    std::unordered_map<std::uint64_t, GameObject*> byKey;
    std::vector<web::SensorShape> shapes;
    std::uint64_t nextKey = 1;
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;

std::size_t Physics::bodyCount() const { return impl_->fixtures.size(); }

void Physics::release(GameObject& obj) {
    auto it = impl_->fixtures.find(&obj);
    if (it == impl_->fixtures.end()) return;
    impl_->byKey.erase(it->second.key);
    impl_->fixtures.erase(it);
}

void Physics::step(const std::vector<GameObject*>& objects, float) {
    Impl& m = *impl_;
    m.shapes.clear();
    for (GameObject* o : objects) {
        BoxCollider* col = o->boxCollider();
        if (!col || !o->activeInHierarchy()) continue;
        Vec3 scale = o->lossyScale();
        Vec2 want{std::fabs(scale.x), std::fabs(scale.y)};
        web::SensorBody body = sensorBody(o->body() ? o->body()->type : BodyType::Static);
        auto [it, fresh] = m.fixtures.try_emplace(o);
        Fixture& f = it->second;
        // A new fixture, or one Box2D would rebuild (rescaled) or strip of its contacts (new type).
        if (fresh || f.scale != want || f.body != body) {
            if (!fresh) m.byKey.erase(f.key);
            f.key = m.nextKey++;
            f.body = body;
            f.scale = want;
            f.owner = o->weak_from_this();
            m.byKey[f.key] = o;
        }
        web::SensorShape s;
        s.key = f.key;
        s.body = body;
        Vec3 p = o->position();
        s.position = {p.x, p.y};
        s.angle = degToRad(o->eulerAngles().z);
        s.centre = {col->offset.x * scale.x, col->offset.y * scale.y};
        s.half = {std::max(0.001f, col->size.x * want.x * 0.5f), std::max(0.001f, col->size.y * want.y * 0.5f)};
        m.shapes.push_back(s);
    }
    // Shapes in the order their fixtures were made, as Box2D's broad phase holds them.
    std::sort(m.shapes.begin(), m.shapes.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    std::vector<std::pair<std::weak_ptr<GameObject>, std::weak_ptr<GameObject>>> begins;
    for (auto [ka, kb] : m.world.step(m.shapes)) {
        auto a = m.byKey.find(ka), b = m.byKey.find(kb);
        if (a == m.byKey.end() || b == m.byKey.end()) continue;
        begins.emplace_back(a->second->weak_from_this(), b->second->weak_from_this());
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

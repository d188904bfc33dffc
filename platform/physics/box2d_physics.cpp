/*
 * Mirrors the game's box colliders into a Box2D world used only to detect when boxes begin to
 * touch. Each step makes or updates a body per active collider, copies the object's pose onto it,
 * runs the world and then hands the collected pairs to the scripts. Colliders and objects hold raw
 * pointers into the world, so the owner set records whose pointers must be nulled when a body or
 * the world goes.
 */
#include "platform/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/game_object.h"
#include "platform/core/script.h"

namespace platform {

namespace {

// Box2D calls this inside Step, while the world is locked against creating or destroying bodies,
// so pairs are only noted here. Weak pointers let a later pair be dropped if an earlier hook
// destroyed its object.
struct ContactCollector : b2ContactListener {
    std::vector<std::pair<std::weak_ptr<GameObject>, std::weak_ptr<GameObject>>> begins;
    void BeginContact(b2Contact* c) override {
        auto* a = reinterpret_cast<GameObject*>(c->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<GameObject*>(c->GetFixtureB()->GetUserData().pointer);
        if (a && b) begins.emplace_back(a->weak_from_this(), b->weak_from_this());
    }
};

b2BodyType toBox2d(BodyType t) {
    switch (t) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: return b2_dynamicBody;
    }
    return b2_staticBody;
}

}  // namespace

struct Physics::Impl {
    b2World world{b2Vec2(0, 0)};
    ContactCollector contacts;
    std::unordered_set<GameObject*> owners;  // objects that hold a body
};

Physics::Physics() : impl_(std::make_unique<Impl>()) { impl_->world.SetContactListener(&impl_->contacts); }
Physics::~Physics() {
    // The world frees its bodies with itself, so the pointers left in objects are nulled first.
    // The owners are raw pointers: an object must be released before it dies.
    for (GameObject* o : impl_->owners) {
        if (auto* c = o->boxCollider()) c->fixture = nullptr;
        if (auto* b = o->body()) b->body = nullptr;
    }
}

std::size_t Physics::bodyCount() const { return static_cast<std::size_t>(impl_->world.GetBodyCount()); }

void Physics::release(GameObject& obj) {
    // An object without a body is ignored, so a second release does nothing.
    if (!impl_->owners.count(&obj)) return;
    impl_->owners.erase(&obj);
    b2Body* body = nullptr;
    if (auto* c = obj.boxCollider()) {
        if (c->fixture) body = static_cast<b2Fixture*>(c->fixture)->GetBody();
        c->fixture = nullptr;
    }
    if (auto* pb = obj.body()) {
        if (pb->body) body = static_cast<b2Body*>(pb->body);
        pb->body = nullptr;
    }
    // The body is stored in the fixture's body when the object has no PhysicsBody part.
    if (body) impl_->world.DestroyBody(body);
}

static b2Body* ensureBody(b2World& world, GameObject& obj, BoxCollider& col, std::unordered_set<GameObject*>& owners) {
    Vec3 scale = obj.lossyScale();
    b2Body* body = col.fixture ? static_cast<b2Fixture*>(col.fixture)->GetBody() : nullptr;
    BodyType type = obj.body() ? obj.body()->type : BodyType::Static;
    if (body && body->GetType() != toBox2d(type)) body->SetType(toBox2d(type));
    if (!body) {
        b2BodyDef def;
        def.type = toBox2d(type);
        def.gravityScale = obj.body() ? obj.body()->gravityScale : 0;
        def.allowSleep = false;
        def.awake = true;
        body = world.CreateBody(&def);
        if (auto* pb = obj.body()) pb->body = body;
        owners.insert(&obj);
    }
    // Extents use the absolute scale, so mirroring cannot make them negative: size 2 at scale -1.5
    // gives a half width of 1.5. A changed scale replaces the fixture but keeps the body; the new
    // fixture has no contacts, so overlapping pairs begin again.
    Vec2 wantScale{std::fabs(scale.x), std::fabs(scale.y)};
    if (!col.fixture || col.fixtureScale != wantScale) {
        if (col.fixture) body->DestroyFixture(static_cast<b2Fixture*>(col.fixture));
        b2PolygonShape box;
        float hx = std::max(0.001f, col.size.x * wantScale.x * 0.5f);
        float hy = std::max(0.001f, col.size.y * wantScale.y * 0.5f);
        box.SetAsBox(hx, hy, b2Vec2(col.offset.x * scale.x, col.offset.y * scale.y), 0);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.isSensor = true;
        fd.density = 1;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&obj);
        col.fixture = body->CreateFixture(&fd);
        col.fixtureScale = wantScale;
    }
    return body;
}

void Physics::step(const std::vector<GameObject*>& objects, float dt) {
    for (GameObject* o : objects) {
        BoxCollider* col = o->boxCollider();
        if (!col || !o->activeInHierarchy()) continue;
        b2Body* body = ensureBody(impl_->world, *o, *col, impl_->owners);
        Vec3 p = o->position();
        body->SetTransform(b2Vec2(p.x, p.y), degToRad(o->eulerAngles().z));
        // Objects drive bodies, not the reverse: with zero velocity and no gravity, the step
        // leaves the poses alone.
        body->SetLinearVelocity(b2Vec2(0, 0));
        body->SetAngularVelocity(0);
        body->SetAwake(true);
    }
    impl_->contacts.begins.clear();
    impl_->world.Step(dt > 0 ? dt : 1.0f / 60.0f, 1, 1);
    auto begins = std::move(impl_->contacts.begins);
    impl_->contacts.begins.clear();
    reportContactBegins(begins);
}

}  // namespace platform

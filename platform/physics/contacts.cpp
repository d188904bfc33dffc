// What both physics backends (Box2D natively in box2d_physics.cpp, sensor_physics.cpp in the browser) do
// the same way: reporting contact begins to scripts, and the point query, which needs no world.
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/script.h"
#include "platform/physics/physics.h"

namespace platform {

void Physics::reportContactBegins(const ContactBegins& begins) {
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
        if (!best || order >= bestOrder) {
            best = o;
            bestOrder = order;
        }
    }
    return best;
}

}  // namespace platform

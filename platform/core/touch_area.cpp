/*
 * Decides which object a press reaches through its enlarged area, and gives the same areas as
 * screen boxes for comparison. The press lookup works in each object's local space, while
 * colliderPressBox carries the corners to the screen, where ScreenBox can measure them and test
 * two boxes for overlap.
 */
#include "platform/core/touch_area.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform {

namespace {
float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

/// Whether some edge normal of `a` puts all of `b` on its far side (or on the edge itself).
bool separatedByAnEdgeOf(const ScreenBox& a, const ScreenBox& b) {
    for (int i = 0; i < 4; ++i) {
        Vec2 e = a.corner[(i + 1) % 4] - a.corner[i];
        // The normal is not scaled to length one, so projections grow with the edge length. The
        // tolerance below grows with it: for a 200 pixel edge it is 0.2, which is 0.001 pixel on
        // the screen.
        Vec2 n{-e.y, e.x};
        float amin = dot(n, a.corner[0]), amax = amin;
        float bmin = dot(n, b.corner[0]), bmax = bmin;
        for (int k = 1; k < 4; ++k) {
            amin = std::min(amin, dot(n, a.corner[k]));
            amax = std::max(amax, dot(n, a.corner[k]));
            bmin = std::min(bmin, dot(n, b.corner[k]));
            bmax = std::max(bmax, dot(n, b.corner[k]));
        }
        // A hair of tolerance: boxes that meet at a shared edge do not overlap.
        float eps = 1e-3f * std::max(1.0f, length(n));
        if (amax <= bmin + eps || bmax <= amin + eps) return true;
    }
    // Not yet proof of an overlap: the other box's edges may still separate the two, which is why
    // overlaps() asks both ways.
    return false;
}
}  // namespace

float ScreenBox::shorterSide() const { return std::min(length(corner[1] - corner[0]), length(corner[2] - corner[1])); }

bool ScreenBox::overlaps(const ScreenBox& other) const {
    return !separatedByAnEdgeOf(*this, other) && !separatedByAnEdgeOf(other, *this);
}

GameObject* pressAreaAt(Vec2 world, const std::vector<GameObject*>& objects) {
    GameObject* best = nullptr;
    int bestOrder = 0;
    for (GameObject* o : objects) {
        BoxCollider* col = o->boxCollider();
        if (!col || !col->touch.set() || !o->activeInHierarchy()) continue;
        // Testing in local space lets a turned or scaled object be checked as a plain upright box.
        Vec3 local = o->localToWorld().applyInverse({world.x, world.y, 0});
        Vec2 c = col->offset + col->touch.offset;
        if (std::fabs(local.x - c.x) > col->touch.size.x * 0.5f || std::fabs(local.y - c.y) > col->touch.size.y * 0.5f)
            continue;
        int order = o->spriteRenderer() ? o->spriteRenderer()->sortingOrder : 0;
        // On equal order the later object in the list wins; an object without a sprite renderer
        // counts as order 0.
        if (!best || order >= bestOrder) {
            best = o;
            bestOrder = order;
        }
    }
    return best;
}

ScreenBox colliderPressBox(const Engine& e, GameObject& o) {
    const BoxCollider& col = *o.boxCollider();
    Vec2 c = col.offset, h = col.size * 0.5f;
    // A set press area replaces the collider's size, while its offset adds to the collider's own.
    if (col.touch.set()) {
        c = c + col.touch.offset;
        h = col.touch.size * 0.5f;
    }
    Affine m = o.localToWorld();
    const Vec2 local[4] = {
        {c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
    ScreenBox box;
    for (int i = 0; i < 4; ++i) {
        Vec3 w = m.apply({local[i].x, local[i].y, 0});
        box.corner[i] = e.worldToScreen({w.x, w.y});
    }
    return box;
}

}  // namespace platform

/*
 * Decides whether an object lies wholly outside the picture by walking its chain of parents from
 * the root down. A sprite on the way is on stage if the sprite above it was, or else if its own
 * world box overlaps the picture. The object's own sprite settles the answer; without one, its
 * collider's box does.
 */
#include "platform/core/wings.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/services/assets.h"

namespace platform {

namespace {

/// The world box of a local rectangle of `o` (centre `offset`, half sizes `hw`, `hh`).
Rect worldBox(GameObject& o, Vec2 offset, float hw, float hh) {
    Affine m = o.localToWorld();
    Rect box{};
    const Vec2 local[4] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
    for (int i = 0; i < 4; ++i) {
        Vec3 w = m.apply({offset.x + local[i].x, offset.y + local[i].y, 0});
        // The first corner seeds the box, so the zeros of box{} never widen it: corners from x 3
        // to 5 give min.x 3, not 0.
        if (i == 0) box = {{w.x, w.y}, {w.x, w.y}};
        box.min = {std::min(box.min.x, w.x), std::min(box.min.y, w.y)};
        box.max = {std::max(box.max.x, w.x), std::max(box.max.y, w.y)};
    }
    return box;
}

bool outside(Rect box, Rect picture) {
    // Touching edges count as outside: a box ending at x -8 is outside a picture that begins at
    // -8.
    return box.max.x <= picture.min.x || box.min.x >= picture.max.x || box.max.y <= picture.min.y ||
           box.min.y >= picture.max.y;
}

}  // namespace

bool inWings(const Engine& e, GameObject& o) {
    Rect s = e.pictureOnScreen();
    Vec2 a = e.screenToWorld(s.min), b = e.screenToWorld(s.max);
    Rect picture{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    std::vector<GameObject*> chain;
    for (GameObject* p = &o; p; p = p->parent()) chain.push_back(p);
    bool held = false;  // the nearest prop with a picture above `o` stands in the picture
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        GameObject& p = **it;
        SpriteRenderer* sr = p.spriteRenderer();
        // Objects without a sprite leave held as it is, so a plain group passes its parent's state
        // on.
        if (!sr || !sr->sprite) continue;
        if (sr->extendToScreen) {
            if (&p == &o) return false;
            held = false;  // a background's children are props of their own
            continue;
        }
        float hw = sr->sprite->width / kPixelsPerUnit * 0.5f, hh = sr->sprite->height / kPixelsPerUnit * 0.5f;
        bool onStage = held || !outside(worldBox(p, {0, 0}, hw, hh), picture);
        if (&p == &o) return !onStage;
        held = onStage;
    }
    if (held) return false;
    BoxCollider* c = o.boxCollider();
    if (!c) return false;
    return outside(worldBox(o, c->offset, c->size.x * 0.5f, c->size.y * 0.5f), picture);
}

}  // namespace platform

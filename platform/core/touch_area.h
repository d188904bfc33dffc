#pragma once
// Press areas. Small tools and buttons take presses in an area larger than their picture
// (`"touchArea"` in scene data), so a finger that lands a little off still gets them. Only
// presses use it: contacts keep the collider's own box and pictures their own rect.
//
// A press goes first to what its own shape holds (as if there were no press areas), and only a
// press that lands on no shape goes to the press area under it: so a press on a picture always
// reaches that picture, and press areas need only stay apart from each other.
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Engine;
class GameObject;

/// A press area: `size` in the units of the shape it belongs to (a collider's local units, a UI
/// element's canvas units), centred on that shape's centre plus `offset`. Zero size: none.
struct TouchArea {
    Vec2 size{0, 0};
    Vec2 offset{0, 0};
    bool set() const { return size.x > 0 && size.y > 0; }
};

/// Four corners on the screen (pixels), in order around the box: a collider's box may be turned.
struct ScreenBox {
    Vec2 corner[4];
    float shorterSide() const;
    /// True when the two boxes share more than an edge (a separating-axis test).
    bool overlaps(const ScreenBox& other) const;
};

/// The topmost collider (highest sprite order, then latest) whose press area holds a world point.
GameObject* pressAreaAt(Vec2 world, const std::vector<GameObject*>& colliderObjects);
/// The screen box where presses reach a collider: its press area, or its own box.
ScreenBox colliderPressBox(const Engine& e, GameObject& o);

}  // namespace platform

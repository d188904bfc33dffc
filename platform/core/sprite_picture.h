#pragma once
// A picture made of sprites, drawn inside a UI element's box: what the game keeps of a finished
// slime. Each layer is one sprite as it was drawn, its corners in picture units (the whole picture
// fits the unit square, centred, with its own proportions; origin at the top left, y down), so it
// draws the same at any size and on any screen shape.
#include <vector>

#include "platform/core/math.h"

namespace platform {

struct Sprite;

struct SpritePictureLayer {
    const Sprite* sprite = nullptr;
    Vec2 corners[4];  ///< top-left, top-right, bottom-right, bottom-left, as DrawItem's
    Color color;
};

struct SpritePicture {
    std::vector<SpritePictureLayer> layers;  ///< back to front
};

}  // namespace platform

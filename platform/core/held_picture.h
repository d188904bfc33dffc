#pragma once
// A picture held between two objects: drawn, its left end sits at the sibling named `left` and
// its right end at the sibling named `right`, each `grip` world units inside that object's place,
// so a slime stretched between two hands follows them as they pull. It moves no transform.
#include <string>

namespace platform {

struct HeldPicture {
    std::string left, right;  ///< names of siblings of the picture's object
    float grip = 0.8f;        ///< world units from each holder's place towards the middle
};

}  // namespace platform

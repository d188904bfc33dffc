#pragma once
// Takes the picture of the decorated slime that the cupboard keeps: bound to the tool stage's
// Next button ahead of the stage's own handler, so the marks are taken as they stand, before
// kneading folds them away. `parts` are the objects whose sprites make the slime (its tray, the
// slime and the marks on it); tools and hints are left out by not being listed.
#include <vector>

#include "platform/core/script.h"

class TakesSlimePicture : public platform::Script {
public:
    std::vector<platform::Ref<platform::GameObject>> parts;

    void TakePicture();
};

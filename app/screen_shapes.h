#pragma once
// Every screen shape the game is laid out for, from the 4:3 tablet to the 3.2:1 desktop window,
// with and without the parts a notch, a home bar or a status bar keep out of the safe area.
// Random play (app/monkey.cpp) plays its launches on these in turn.
#include "platform/core/math.h"

namespace app {

struct ScreenShape {
    const char* name;
    platform::Vec2 screen;
    platform::Rect safeArea;  ///< pixels from the lower left
};

inline constexpr ScreenShape kScreenShapes[] = {
    {"16:9", {1280, 720}, {{0, 0}, {1280, 720}}},
    {"16:9 with a notch", {1920, 1080}, {{90, 0}, {1830, 1080}}},
    {"4:3", {1024, 768}, {{0, 0}, {1024, 768}}},
    {"4:3 with a status bar", {2048, 1536}, {{0, 0}, {2048, 1488}}},
    {"2.16:1", {2340, 1080}, {{0, 0}, {2340, 1080}}},
    {"2.16:1 with a notch and a home bar", {844, 390}, {{47, 21}, {797, 390}}},
    {"3.2:1", {1280, 400}, {{0, 0}, {1280, 400}}},
    {"3.2:1 with a notch", {2560, 800}, {{120, 0}, {2440, 770}}},
};

}  // namespace app

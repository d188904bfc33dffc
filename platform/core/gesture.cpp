#include "platform/core/gesture.h"

#include <cmath>

namespace platform {

namespace {
float smooth(float t) { return t * t * (3 - 2 * t); }
float part(float t, float a, float b) { return clampf((t - a) / (b - a), 0, 1); }
}  // namespace

Gesture::Pose Gesture::pose() const {
    Pose p;
    if (pointAtLive) {
        // A small nudge towards the button, about once a second.
        float bob = 0.5f - 0.5f * std::cos(static_cast<float>(shown) * 2 * kPi / 0.9f);
        p.offset = {12 * bob, 0};
        return p;
    }
    float t = seconds > 0 ? static_cast<float>(std::fmod(shown, static_cast<double>(seconds)) / seconds) : 0;
    if (circle > 0) {
        // clockwise from the top, pressed the whole way round, as the spoon and the hands circle
        float a = kPi / 2 - 2 * kPi * t;
        p.offset = {centre.x + circle * std::cos(a), centre.y + circle * std::sin(a)};
        p.scale = 0.9f;
        return p;
    }
    if (tap) {
        // two taps a round: a quick press, a lift, and a rest
        float half = std::fmod(t * 2, 1.0f);
        float down = half < 0.3f ? smooth(part(half, 0.0f, 0.12f)) * (1 - smooth(part(half, 0.18f, 0.3f))) : 0;
        p.offset = {0, -0.25f * down};
        p.scale = 1 - 0.2f * down;
        return p;
    }
    // press at the tool, carry it to the target, let go, glide back faintly
    float press = part(t, 0.0f, 0.1f), carry = smooth(part(t, 0.12f, 0.55f)), letGo = part(t, 0.55f, 0.65f),
          back = smooth(part(t, 0.68f, 1.0f));
    float along = carry * (1 - back);
    p.offset = {from.x + (to.x - from.x) * along, from.y + (to.y - from.y) * along};
    p.scale = 1 - 0.12f * press * (1 - letGo);
    p.alpha = 1 - 0.55f * std::sin(back * kPi);
    return p;
}

}  // namespace platform

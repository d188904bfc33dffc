#pragma once
// The look of particle effects in a window (desktop and browser): each playing ParticleEffect emits particles at its
// rate from its object's world position; they live in world space, so a tool that moves on
// leaves its drops behind. Styles: drops (round, falling, stretched by speed), powder (fine
// grains drifting down), sparkle (twinkling stars around the emitter), cream (soft blobs).
// What falls covers about `speed` x `lifetime` on the way down, however it speeds up: that is
// the distance scene data places an effect above its target for.
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/core/parts.h"

namespace platform {
class GameObject;
}

namespace platform {

struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1;
    float size = 0.1f;  ///< world units
    float spin = 0, phase = 0;
    float gravity = 0;  ///< downward pull, world units per second squared
    Color color;
};

class ParticleField {
public:
    /// Advances every effect by `dt` seconds of scaled time; `effects` are the objects whose
    /// effect is drawn this frame (playing or still fading out).
    void update(const std::vector<GameObject*>& effects, float dt);
    /// Particles of one object, oldest first (empty when it has none).
    const std::vector<Particle>& particles(const GameObject* o) const;
    /// Forgets every effect (scene switch leaves nothing stale behind).
    void clear() { systems_.clear(); }
    std::size_t liveCount() const;
    void seed(std::uint32_t s) { rng_.seed(s); }

    /// Upper bound per effect so a very high rate stays cheap to draw.
    static constexpr std::size_t kMaxPerEffect = 600;

private:
    struct System {
        std::weak_ptr<GameObject> owner;
        std::vector<Particle> list;
        float carry = 0;  ///< fractional particle owed from earlier frames
        unsigned seen = 0;
    };
    void emit(System& s, const ParticleEffect& fx, Vec2 at, float dt);
    static void step(Particle& p, ParticleStyle style, float dt);
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    std::unordered_map<const GameObject*, System> systems_;
    std::mt19937 rng_{7};
    unsigned frame_ = 0;
    static const std::vector<Particle> kNone;
};

}  // namespace platform

#include "platform/window/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace platform {

const std::vector<Particle> ParticleField::kNone;

const std::vector<Particle>& ParticleField::particles(const GameObject* o) const {
    auto it = systems_.find(o);
    return it == systems_.end() ? kNone : it->second.list;
}

std::size_t ParticleField::liveCount() const {
    std::size_t n = 0;
    for (auto& [k, s] : systems_) n += s.list.size();
    return n;
}

void ParticleField::update(const std::vector<GameObject*>& effects, float dt) {
    ++frame_;
    // Several game frames may pass between two drawn ones (a play script shown faster than real
    // time): simulate them in short steps so drops still fall the whole way.
    dt = std::clamp(dt, 0.0f, 1.0f);
    int steps = std::max(1, static_cast<int>(std::ceil(dt / (1.0f / 30))));
    float h = dt / static_cast<float>(steps);
    for (GameObject* o : effects) {
        ParticleEffect* fx = o->particles();
        if (!fx) continue;
        System& s = systems_[o];
        auto owner = s.owner.lock();
        if (owner.get() != o) {  // new object (or a new one at a freed address)
            s = System{};
            s.owner = o->weak_from_this();
        }
        s.seen = frame_;
        Vec3 w = o->position();
        for (int k = 0; k < steps; ++k) {
            for (Particle& p : s.list) step(p, fx->style, h);
            s.list.erase(
                std::remove_if(s.list.begin(), s.list.end(), [](const Particle& p) { return p.age >= p.life; }),
                s.list.end());
            if (fx->playing && h > 0) emit(s, *fx, {w.x, w.y}, h);
            else s.carry = 0;
        }
    }
    // Effects not drawn this frame (object gone, inactive, scene switched) lose their particles.
    for (auto it = systems_.begin(); it != systems_.end();) {
        if (it->second.seen != frame_ || it->second.owner.expired()) it = systems_.erase(it);
        else ++it;
    }
}

void ParticleField::emit(System& s, const ParticleEffect& fx, Vec2 at, float dt) {
    float want = std::max(fx.rate, 0.0f) * dt + s.carry;
    int n = static_cast<int>(want);
    s.carry = want - static_cast<float>(n);
    float life = std::max(fx.lifetime, 0.05f);
    float speed = std::max(fx.speed, 0.0f);
    float spread = std::max(fx.spread, 0.0f);
    for (int i = 0; i < n && s.list.size() < kMaxPerEffect; ++i) {
        Particle p;
        // Falling styles keep close to their lifetime so they end where they were aimed.
        bool falls = fx.style != ParticleStyle::Sparkle;
        p.life = life * (falls ? uniform(0.92f, 1.06f) : uniform(0.75f, 1.15f));
        // Spread particles over the frame so a slow frame does not emit one clump.
        float born = uniform(0.0f, dt);
        p.color = fx.color;
        float shade = uniform(0.9f, 1.08f);
        p.color.r = std::min(1.0f, p.color.r * shade);
        p.color.g = std::min(1.0f, p.color.g * shade);
        p.color.b = std::min(1.0f, p.color.b * shade);
        p.phase = uniform(0.0f, 6.2832f);
        // Start slower and speed up, covering speed * life in all: v0 * L + g * L^2 / 2 = speed * L.
        auto fall = [&](float startShare) {
            float v0 = speed * startShare;
            p.gravity = 2 * (speed - v0) / life;
            return -v0;
        };
        switch (fx.style) {
            case ParticleStyle::Drops:
                p.pos = {at.x + uniform(-0.5f, 0.5f) * spread * 0.5f, at.y};
                p.vel = {uniform(-1.0f, 1.0f) * spread * speed * 0.15f, fall(uniform(0.55f, 0.7f))};
                p.size = uniform(0.10f, 0.16f);
                break;
            case ParticleStyle::Powder:
                p.pos = {at.x + uniform(-0.5f, 0.5f) * spread, at.y + uniform(-0.05f, 0.05f)};
                p.vel = {uniform(-1.0f, 1.0f) * spread * speed * 0.5f, fall(uniform(0.4f, 0.7f))};
                p.size = uniform(0.045f, 0.085f);
                break;
            case ParticleStyle::Sparkle: {
                float a = uniform(0.0f, 6.2832f), r = uniform(0.0f, 1.0f) * (0.3f + spread * 2.5f);
                p.pos = {at.x + std::cos(a) * r, at.y + std::sin(a) * r};
                p.vel = {std::cos(a) * speed * 0.15f, std::sin(a) * speed * 0.15f + 0.2f};
                p.size = uniform(0.12f, 0.26f);
                p.spin = uniform(-90.0f, 90.0f);
                break;
            }
            case ParticleStyle::Cream:
                p.pos = {at.x + uniform(-0.5f, 0.5f) * spread, at.y};
                p.vel = {uniform(-1.0f, 1.0f) * spread * speed * 0.2f, fall(uniform(0.5f, 0.65f))};
                p.size = uniform(0.16f, 0.26f);
                break;
        }
        step(p, fx.style, dt - born);
        s.list.push_back(p);
    }
}

void ParticleField::step(Particle& p, ParticleStyle style, float dt) {
    p.age += dt;
    p.vel.y -= p.gravity * dt;
    switch (style) {
        case ParticleStyle::Drops: break;
        case ParticleStyle::Powder:
            // Light grains: air drag sideways and a little wobble.
            p.vel.x = p.vel.x * (1 - std::min(1.0f, 1.5f * dt)) + std::sin(p.phase + p.age * 7) * 0.4f * dt;
            break;
        case ParticleStyle::Sparkle: p.vel = p.vel * (1 - std::min(1.0f, 2.0f * dt)); break;
        case ParticleStyle::Cream: p.size += 0.08f * dt; break;
    }
    p.pos = p.pos + p.vel * dt;
}

}  // namespace platform

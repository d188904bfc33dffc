// Particle effects in a window (desktop and browser): they emit at their rate while playing, live in world space,
// fall, and are gone a lifetime after the effect stops or its object goes.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/window/particles.h"
#include "support/fixture.h"

namespace {

using platform::ParticleField;
using platform::ParticleStyle;

class ParticlesTest : public testing_support::EngineFixture {
protected:
    platform::GameObject& emitter(ParticleStyle style, platform::Vec3 at = {1, 2, 0}) {
        auto& o = make("Fx", at);
        auto& fx = o.addParticles();
        fx.style = style;
        fx.rate = 60;
        fx.lifetime = 0.5f;
        fx.playing = true;
        return o;
    }
    void steps(ParticleField& f, platform::GameObject& o, int n) {
        for (int i = 0; i < n; ++i) f.update({&o}, 1.0f / 60);
    }
};

TEST_F(ParticlesTest, EmitsAtItsRateAndKeepsALifetimeOfThem) {
    for (ParticleStyle style :
         {ParticleStyle::Drops, ParticleStyle::Powder, ParticleStyle::Sparkle, ParticleStyle::Cream}) {
        ParticleField f;
        auto& o = emitter(style);
        steps(f, o, 60);
        // 60 a second living about half a second: some 25 to 35 alive at any time.
        std::size_t n = f.particles(&o).size();
        EXPECT_GE(n, 22u) << static_cast<int>(style);
        EXPECT_LE(n, 38u) << static_cast<int>(style);
        o.destroy();
        step();
    }
}

TEST_F(ParticlesTest, DropsFallFromTheEmitterAndStayBehindWhenItMoves) {
    ParticleField f;
    auto& o = emitter(ParticleStyle::Drops);
    steps(f, o, 20);
    o.setLocalPosition({6, 2, 0});
    o.particles()->playing = false;
    steps(f, o, 5);
    ASSERT_FALSE(f.particles(&o).empty());
    for (const auto& p : f.particles(&o)) {
        EXPECT_LT(p.pos.y, 2.0f);
        EXPECT_LT(p.vel.y, 0.0f);
        EXPECT_NEAR(p.pos.x, 1.0f, 1.0f);  // where they were made, not where the tool went
    }
}

TEST_F(ParticlesTest, FallingStylesCoverSpeedTimesLifetimeOnTheWayDown) {
    // Scene data puts an effect speed x lifetime above what it pours into.
    for (ParticleStyle style : {ParticleStyle::Drops, ParticleStyle::Powder, ParticleStyle::Cream}) {
        ParticleField f;
        auto& o = emitter(style);
        o.particles()->speed = 3;
        o.particles()->lifetime = 1;
        f.update({&o}, 1.0f / 60);  // one frame of particles
        o.particles()->playing = false;
        float lowest = 2;
        for (int i = 0; i < 58; ++i) {
            f.update({&o}, 1.0f / 60);
            for (const auto& p : f.particles(&o)) lowest = std::min(lowest, p.pos.y);
        }
        // From y = 2, 3 units down in about a second: none ends far short or far past y = -1.
        EXPECT_LT(lowest, -0.4f) << static_cast<int>(style);
        EXPECT_GT(lowest, -1.4f) << static_cast<int>(style);
        o.destroy();
        step();
    }
}

TEST_F(ParticlesTest, AStoppedEffectEmptiesWithinALifetime) {
    ParticleField f;
    auto& o = emitter(ParticleStyle::Powder);
    steps(f, o, 30);
    ASSERT_FALSE(f.particles(&o).empty());
    o.particles()->playing = false;
    steps(f, o, 45);  // 0.75 s: longer than the longest life (0.5 x 1.15)
    EXPECT_TRUE(f.particles(&o).empty());
}

TEST_F(ParticlesTest, AnEffectNoLongerDrawnLosesItsParticles) {
    ParticleField f;
    auto& o = emitter(ParticleStyle::Drops);
    steps(f, o, 30);
    f.update({}, 1.0f / 60);  // the object went inactive or away
    EXPECT_TRUE(f.particles(&o).empty());
    EXPECT_EQ(f.liveCount(), 0u);
}

TEST_F(ParticlesTest, AHugeRateStaysWithinTheCap) {
    ParticleField f;
    auto& o = emitter(ParticleStyle::Sparkle);
    o.particles()->rate = 1e6f;
    steps(f, o, 10);
    EXPECT_LE(f.particles(&o).size(), ParticleField::kMaxPerEffect);
}

}  // namespace

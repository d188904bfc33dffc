// A pouring tool's stream of drops ends at the splash it makes: from where the drops leave the
// brush, their fall (speed and lifetime of the scene data's particles, with the jitter the particle
// field gives each drop) ends inside the mark's picture, never beside or below it, for as long as
// the tool pours, in both colours' stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decor_fixture.h"

namespace {

using decor_test::Colour;
using decor_test::DecorScene;

// A drop falls speed * lifetime, shortened or lengthened by the particle field's jitter of the
// lifetime (0.92 to 1.06) and of its start speed: from 0.9 to 1.09 times that.
constexpr float kShortest = 0.9f, kLongest = 1.09f;

struct Pour {
    const char* tool;     // dropped on the slime
    int toolsBefore;      // tools decorated before it
    const char* emitter;  // under the tool stage
    const char* splash;   // the mark the stream makes
};

const Pour kPours[] = {
    {"PinkNailPaint", 0, "PinkNailPaint/PinkParticle", "ParentObjTray/PinkNailPaintInTray"},
    {"LipGloss", 3, "LipGloss/PinkLipsGloss", "ParentObjTray/LipGlossInTray"},
};

void expectStreamEndsAtSplash(Colour colour, const Pour& pour) {
    DecorScene s(colour);
    s.decorate(pour.toolsBefore);
    ASSERT_GT(s.dropWhenReady(pour.tool), 0);
    const std::string emitterPath = s.names.tools + "/" + pour.emitter;
    const std::string started = "particles " + s.at(emitterPath) + " play";
    const std::string stopped = "particles " + s.at(emitterPath) + " stop";
    double end = s.now() + 10;
    while (s.first(started) < 0 && s.now() < end) s.step();
    ASSERT_GE(s.first(started), 0) << "the stream never started";

    struct Sample {
        platform::Vec3 at;
        float fall;
    };
    std::vector<Sample> samples;
    end = s.now() + 20;
    while (s.first(stopped) < 0 && s.now() < end) {
        platform::GameObject& e = s.object(emitterPath);
        const platform::ParticleEffect* fx = e.particles();
        ASSERT_NE(fx, nullptr);
        samples.push_back({e.position(), fx->speed * fx->lifetime});
        s.run(0.25);
    }
    ASSERT_GE(samples.size(), 2u) << "a pour of at least half a second";
    s.run(1);  // the mark fully shown
    const platform::SpriteRenderer* mark = s.object(s.names.tools + "/" + pour.splash).spriteRenderer();
    ASSERT_NE(mark, nullptr);
    const platform::Rect r = mark->worldBounds();
    for (const Sample& p : samples) {
        SCOPED_TRACE(testing::Message() << "drops leave at (" << p.at.x << ", " << p.at.y << ") and fall " << p.fall);
        EXPECT_GE(p.at.x, r.min.x);
        EXPECT_LE(p.at.x, r.max.x);
        EXPECT_LE(p.at.y - kShortest * p.fall, r.max.y) << "the shortest drops reach the mark (top " << r.max.y << ")";
        EXPECT_GE(p.at.y - kLongest * p.fall, r.min.y) << "the longest drops end on it (bottom " << r.min.y << ")";
    }
}

TEST(PourStreams, NailPaintAndLipGlossEndAtTheirSplashPink) {
    for (const Pour& p : kPours) {
        SCOPED_TRACE(p.tool);
        expectStreamEndsAtSplash(Colour::Pink, p);
    }
}

TEST(PourStreams, NailPaintAndLipGlossEndAtTheirSplashBlue) {
    for (const Pour& p : kPours) {
        SCOPED_TRACE(p.tool);
        expectStreamEndsAtSplash(Colour::Blue, p);
    }
}

}  // namespace

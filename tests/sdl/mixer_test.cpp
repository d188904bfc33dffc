#ifdef SLIME_HAVE_SDL
// The desktop's own mixer: one-shots overlap, a plain source has one voice that a new play
// replaces, loops wrap, volume changes reach a voice that is already sounding.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/mixer.h"

namespace {

using platform::AudioClip;
using platform::sdl::kOneShotBit;
using platform::sdl::Mixer;

/// A mono clip whose every sample is `value`.
AudioClip constantClip(short value, int frames, int rate = 44100) {
    AudioClip c;
    c.name = "c";
    c.sampleRate = rate;
    c.channels = 1;
    c.samples.assign(static_cast<std::size_t>(frames), value);
    c.seconds = static_cast<double>(frames) / rate;
    return c;
}

std::vector<float> mix(Mixer& m, std::size_t frames) {
    std::vector<float> out(frames * 2, 0.0f);
    m.mix(out.data(), frames);
    return out;
}

class MixerTest : public ::testing::Test {
protected:
    MixerTest() { m.masterVolume = 1; }
    Mixer m{44100};
    AudioClip quarter = constantClip(8192, 1000);  // 0.25 full scale
};

TEST_F(MixerTest, OneShotsOfOneSourceOverlapAndEnd) {
    m.play(7 | kOneShotBit, quarter, 1, false);
    m.play(7 | kOneShotBit, quarter, 1, false);
    auto out = mix(m, 10);
    EXPECT_NEAR(out[0], 0.5f, 1e-4);  // left
    EXPECT_NEAR(out[1], 0.5f, 1e-4);  // mono goes to both sides
    mix(m, 2000);
    EXPECT_EQ(m.voiceCount(), 0u);  // both ran to their end
}

TEST_F(MixerTest, APlainSourceHasOneVoiceAndANewPlayReplacesIt) {
    m.play(3, quarter, 1, true);
    m.play(3, quarter, 0.5f, true);
    EXPECT_EQ(m.voiceCount(), 1u);
    EXPECT_NEAR(mix(m, 4)[0], 0.125f, 1e-4);
}

TEST_F(MixerTest, LoopsWrapUntilStopped) {
    m.play(3, quarter, 1, true);
    auto out = mix(m, 5000);  // five times the clip's length
    EXPECT_NEAR(out[2 * 4999], 0.25f, 1e-4);
    EXPECT_EQ(m.voiceCount(), 1u);
    m.stop(3);
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST_F(MixerTest, VolumeReachesTheSoundingVoiceAtOnceAndOnlyThatSource) {
    m.play(3, quarter, 1, true);
    m.play(4, quarter, 1, true);
    mix(m, 100);
    m.setVolume(3, 0.2f);
    auto out = mix(m, 1);
    EXPECT_NEAR(out[0], 0.25f * 0.2f + 0.25f, 1e-4);
}

TEST_F(MixerTest, StopAllSilencesASourceWithItsOneShotsButNotOthers) {
    m.play(5, quarter, 1, true);
    m.play(5 | kOneShotBit, quarter, 1, false);
    m.play(6 | kOneShotBit, quarter, 1, false);
    m.stopAll(5);
    EXPECT_EQ(m.voiceCount(), 1u);
    EXPECT_NEAR(mix(m, 1)[0], 0.25f, 1e-4);
}

TEST_F(MixerTest, AClipOfAnotherRatePlaysForItsOwnDuration) {
    AudioClip half = constantClip(8192, 1000, 22050);  // 1000 frames = 2000 output frames
    m.play(1 | kOneShotBit, half, 1, false);
    auto out = mix(m, 2100);
    EXPECT_NEAR(out[2 * 1990], 0.25f, 1e-4);
    EXPECT_EQ(out[2 * 2050], 0.0f);
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST_F(MixerTest, ManyOneShotsGiveWayOldestFirst) {
    m.maxVoices = 4;
    m.play(9, quarter, 1, true);  // a loop never gives way to one-shots
    for (int i = 0; i < 10; ++i) m.play(2 | kOneShotBit, quarter, 1, false);
    EXPECT_EQ(m.voiceCount(), 4u);
    m.stop(9);
    EXPECT_EQ(m.voiceCount(), 3u);
}

TEST(MixerOutput, LoudMixesSaturateSoftlyInsteadOfWrapping) {
    float in[4] = {0.5f, 3.0f, -3.0f, 0.0f};
    short out[4];
    platform::sdl::floatToS16(in, out, 4);
    EXPECT_NEAR(out[0], 16384, 2);
    EXPECT_GT(out[1], 30000);
    EXPECT_LT(out[2], -30000);
    EXPECT_EQ(out[3], 0);
}

}  // namespace
#endif  // SLIME_HAVE_SDL

// The build-time sound synthesiser (tools/synth.cpp), run as the build runs it, and the game's
// synthesised clips as the engine reads them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/sound_recipe.h"
#include "platform/services/assets.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

fs::path synthPath() {
#ifdef SLIME_SYNTH
    return SLIME_SYNTH;
#else
    // The synth is built beside the game binary.
    return fs::path(SLIME_BINARY).parent_path() / "synth";
#endif
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every header field of a WAV as written, so the test sees what any reader would.
struct Wav {
    std::size_t fileSize = 0;
    std::uint32_t riffSize = 0, fmtSize = 0, rate = 0, byteRate = 0, dataSize = 0;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

Wav parseWav(const std::string& b) {
    Wav w;
    w.fileSize = b.size();
    if (b.size() < 44 || b.compare(0, 4, "RIFF") || b.compare(8, 8, "WAVEfmt ") || b.compare(36, 4, "data")) {
        ADD_FAILURE() << "not a plain RIFF/WAVE file";
        return w;
    }
    auto u8 = [&](std::size_t o) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[o])); };
    auto le16 = [&](std::size_t o) { return static_cast<std::uint16_t>(u8(o) | (u8(o + 1) << 8)); };
    auto le32 = [&](std::size_t o) { return u8(o) | (u8(o + 1) << 8) | (u8(o + 2) << 16) | (u8(o + 3) << 24); };
    w.riffSize = le32(4);
    w.fmtSize = le32(16);
    w.format = le16(20);
    w.channels = le16(22);
    w.rate = le32(24);
    w.byteRate = le32(28);
    w.blockAlign = le16(32);
    w.bits = le16(34);
    w.dataSize = le32(40);
    for (std::size_t o = 44; o + 1 < b.size(); o += 2) w.samples.push_back(static_cast<std::int16_t>(le16(o)));
    return w;
}

int peakOf(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (auto v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

/// Largest step between neighbouring frames of one channel, counting the step from the last
/// frame back to the first (what a looping voice plays).
int largestCircularStep(const std::vector<std::int16_t>& s, std::size_t channels, std::size_t c) {
    std::size_t n = s.size() / channels;
    int step = 0;
    for (std::size_t f = 0; f < n; ++f)
        step = std::max(step, std::abs(s[((f + 1) % n) * channels + c] - s[f * channels + c]));
    return step;
}

class SynthTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("synth_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path recipe(const std::string& name, const std::string& text) {
        fs::path p = dir_ / (name + ".sound");
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    /// Runs the synth; returns its exit status and keeps what it wrote to stderr.
    int synth(const fs::path& in, const fs::path& out) {
        fs::path errFile = dir_ / "stderr.txt";
        std::string cmd =
            "'" + synthPath().string() + "' '" + in.string() + "' '" + out.string() + "' 2> '" + errFile.string() + "'";
        int status = std::system(cmd.c_str());
        err = readAll(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Wav make(const std::string& text) {
        fs::path out = dir_ / "out.wav";
        fs::remove(out);
        EXPECT_EQ(synth(recipe("clip", text), out), 0) << err;
        return parseWav(readAll(out));
    }

    fs::path dir_;
    std::string err;
};

TEST_F(SynthTool, BadRecipeFailsNamingFileAndLine) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"length 1\ntone freq=440 dur=abc\n", 2, "'abc' is not a number"},
        {"length 1\n\n# a comment\ntonee freq=440\n", 4, "unknown word 'tonee'"},
        {"length 1\ntone freq=440 wibble=3\n", 2, "tone has no key 'wibble'"},
        {"length 1\nseq C4 D4\n", 2, "seq must follow a notes line"},
        {"length 1\nnotes bpm=120\nseq C4 H4\n", 3, "'H4' is not a note name"},
        {"length 1\ntone freq=440 gain=0.5 pan=0.5\n", 2, "pan needs channels 2"},
        {"length 1\ntone freq=440 at=2 dur=0.1\n", 2, "after the clip ends"},
        {"length 1\nloop\nnotes bpm=60\nseq C4 D4\n", 3, "longer than the loop"},
        {"length 1\nloop\nnoise gain=0.3 attack=0.1\n", 3, "takes no envelope keys"},
        {"length 1\ntone freq=440 repeat=3\n", 2, "repeat needs every="},
        {"length 1\nchannels 2\nlength 2\n", 3, "length is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::path in = recipe("bad", c.text), out = dir_ / "bad.wav";
        EXPECT_EQ(synth(in, out), 1);
        EXPECT_EQ(err.rfind(in.string() + ":" + std::to_string(c.line) + ": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(dir_ / "bad.wav.tmp"));
    }
}

TEST_F(SynthTool, RecipeWideProblemsFailNamingTheFile) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"tone freq=440\n", "needs a length line"},
        {"length 1\ntone freq=440 gain=1\n", "too close to clipping"},  // a full-scale sine
        {"length 1\nnoise gain=0\n", "makes silence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::path in = recipe("bad", c.text), out = dir_ / "bad.wav";
        EXPECT_EQ(synth(in, out), 1);
        EXPECT_EQ(err.rfind(in.string() + ": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(SynthTool, WritesAPlainPcmFileOfTheExactLength) {
    struct Case {
        const char* text;
        std::uint16_t channels;
        std::size_t frames;
    };
    const Case cases[] = {
        {"length 0.25\ntone freq=440 gain=0.5\n", 1, 11025},
        {"length 0.08\nchannels 2\nnoise gain=0.3 pan=-0.5\n", 2, 3528},
        {"length 1.5\nloop\nnotes bpm=120 gain=0.3\nseq C4 E4 G4\n", 1, 66150},
        {"length 0.0102\ntone freq=A4 dur=0.008 release=0.002 gain=0.4\n", 1, 450},  // 449.82 frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Wav w = make(c.text);
        EXPECT_EQ(w.riffSize, w.fileSize - 8);
        EXPECT_EQ(w.fmtSize, 16u);
        EXPECT_EQ(w.format, 1);  // integer PCM
        EXPECT_EQ(w.channels, c.channels);
        EXPECT_EQ(w.rate, 44100u);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.blockAlign, 2 * c.channels);
        EXPECT_EQ(w.byteRate, 44100u * 2 * c.channels);
        EXPECT_EQ(w.dataSize, c.frames * 2 * c.channels);
        EXPECT_EQ(w.fileSize, 44 + w.dataSize);
        EXPECT_EQ(w.frames(), c.frames);
        EXPECT_GT(peakOf(w.samples), 1000);
    }
}

TEST_F(SynthTool, EngineReadsTheLengthBack) {
    make("length 0.37\nchannels 2\ntone freq=300 gain=0.4 pan=0.2\n");
    fs::create_directories(dir_ / "assets" / "sounds");
    fs::rename(dir_ / "out.wav", dir_ / "assets" / "sounds" / "tiny.wav");
    platform::Assets assets;
    assets.loadFrom((dir_ / "assets").string(), true);
    const platform::AudioClip* clip = assets.clip("tiny");
    ASSERT_NE(clip, nullptr);
    EXPECT_DOUBLE_EQ(clip->seconds, 16317.0 / kRate);  // 0.37 s to the nearest frame
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->sampleRate, kRate);
    EXPECT_EQ(clip->samples.size(), 16317u * 2);
}

TEST_F(SynthTool, SameRecipeSameBytesAndTheSeedPicksTheNoise) {
    const std::string noisy =
        "length 0.2\nnoise color=pink gain=0.4 lowpass=2000\nblips rate=30 freq=300..900 gain=0.3";
    Wav a = make(noisy + "\n"), b = make(noisy + "\n"), c = make(noisy + " seed=7\n");
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
}

TEST_F(SynthTool, PeakLineSetsTheLoudestSample) {
    Wav w = make("length 0.2\npeak 0.5\ntone freq=300 gain=3\nnoise gain=2\n");
    EXPECT_NEAR(peakOf(w.samples), 0.5 * 32767, 1.0);
}

TEST_F(SynthTool, OneShotStartsAndEndsInSilence) {
    // No attack or release of its own, and cut off by the end of the clip.
    Wav w = make("length 0.1\nnoise attack=0 release=0 dur=0.5 gain=0.5\n");
    ASSERT_EQ(w.frames(), 4410u);
    EXPECT_EQ(w.samples.front(), 0);
    EXPECT_EQ(w.samples.back(), 0);
    EXPECT_GT(peakOf(w.samples), 0.4 * 32767);
}

TEST_F(SynthTool, LoopTailsWrapAroundToTheStart) {
    // A note starting 50 ms before the end of a 0.2 s clip and lasting 0.1 s.
    const std::string layer = "tone at=0.15 dur=0.1 freq=500 attack=0.001 release=0.005 gain=0.5\n";
    auto window = [](const Wav& w, double from, double to) {
        std::vector<std::int16_t> s(w.samples.begin() + static_cast<long>(from * kRate),
                                    w.samples.begin() + static_cast<long>(to * kRate));
        return peakOf(s);
    };
    Wav loop = make("length 0.2\nloop\n" + layer);
    // The start may be turned by up to 10 ms to begin at a quiet sample.
    EXPECT_GT(window(loop, 0.005, 0.035), 0.4 * 32767);
    EXPECT_EQ(window(loop, 0.065, 0.135), 0);
    Wav once = make("length 0.2\n" + layer);
    EXPECT_EQ(window(once, 0.0, 0.145), 0);
}

TEST_F(SynthTool, LoopBedJoinsWithoutAJump) {
    // 1000 Hz does not fit a whole number of cycles into 0.1234 s: joined as it is, the loop
    // would jump by about 0.3 of full scale where the end meets the start.
    Wav w = make("length 0.1234\nloop\ntone freq=1000 gain=0.5\n");
    const double sineStep = 0.5 * 32767 * 2 * std::numbers::pi * 1000 / kRate;
    // The cross-fade may add two phases of the tone, up to 1.41 times as loud for a moment.
    EXPECT_LE(largestCircularStep(w.samples, 1, 0), 1.5 * sineStep);
    EXPECT_LE(std::abs(w.samples.front()), 0.02 * 32767);
}

// The clips the scenes name, built from assets/sounds by the build. Loops must run from their
// end into their start without a jump; one-shots must start and end at silence.
// The browser build ships the recipes and synthesises them in the page: a clip known by its
// recipe alone must last exactly as its built WAV does (the game's timing hangs on it), and the
// synthesiser's samples must be the WAV's.
TEST(GameSounds, ARecipeAloneGivesTheClipItsBuiltWavGives) {
    const fs::path recipes = fs::path(SLIME_TEST_DIR).parent_path() / "assets" / "sounds";
    const fs::path dir = fs::temp_directory_path() / ("recipe_clips_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    for (const auto& e : fs::directory_iterator(recipes)) fs::copy_file(e.path(), dir / "sounds" / e.path().filename());
    // A broken recipe beside them is reported and left out; the rest still load.
    std::ofstream(dir / "sounds" / "broken.sound") << "length -1\n";
    platform::Assets fromRecipes, built;
    fromRecipes.loadFrom(dir.string(), false);
    built.loadFrom(SLIME_ASSETS_DIR, true);
    EXPECT_EQ(fromRecipes.clip("broken"), nullptr);
    int seen = 0;
    for (const auto& e : fs::directory_iterator(recipes)) {
        const std::string name = e.path().stem().string();
        SCOPED_TRACE(name);
        const platform::AudioClip* r = fromRecipes.clip(name);
        const platform::AudioClip* w = built.clip(name);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(r->fromRecipe);
        EXPECT_TRUE(r->samples.empty());
        EXPECT_EQ(r->seconds, w->seconds);  // to the last bit
        EXPECT_EQ(r->channels, w->channels);
        EXPECT_EQ(r->sampleRate, w->sampleRate);
        platform::sound_recipe::Pcm pcm = platform::sound_recipe::pcmFromRecipe(readAll(e.path()));
        EXPECT_TRUE(std::equal(pcm.samples.begin(), pcm.samples.end(), w->samples.begin(), w->samples.end()));
        ++seen;
    }
    EXPECT_GE(seen, 10);
    fs::remove_all(dir);
}

TEST(GameSounds, EveryClipIsBuiltAndSafeToPlay) {
    struct Clip {
        const char* name;
        double seconds;  // roughly
        bool loop;
    };
    const Clip clips[] = {
        {"click", 0.08, false},      {"select", 0.3, false},   {"pour", 1.5, false},      {"glue", 1.0, false},
        {"break", 0.4, false},       {"mascara", 0.5, false},  {"fold", 0.4, false},      {"taskComplete", 0.8, false},
        {"cheer1", 1.0, false},      {"cheer2", 1.0, false},   {"cheer3", 1.0, false},    {"spoonInGlass", 1.2, true},
        {"handMovement", 1.5, true}, {"music", 20.0, true},    {"popupOpen", 0.3, false}, {"cream", 0.6, false},
        {"sparkle", 0.8, false},     {"lipstick", 0.5, false},
    };
    platform::Assets assets;
    assets.loadFrom(SLIME_ASSETS_DIR, true);
    for (const Clip& want : clips) {
        SCOPED_TRACE(want.name);
        const platform::AudioClip* clip = assets.clip(want.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, kRate);
        ASSERT_TRUE(clip->channels == 1 || clip->channels == 2);
        if (std::string(want.name) == "music") {
            EXPECT_GE(clip->seconds, 16.0);
            EXPECT_LE(clip->seconds, 24.0);
        } else {
            EXPECT_NEAR(clip->seconds, want.seconds, 0.25 * want.seconds);
        }
        const auto& s = clip->samples;
        const std::size_t ch = static_cast<std::size_t>(clip->channels), n = s.size() / ch;
        ASSERT_GT(n, 0u);
        EXPECT_LT(peakOf(s), 0.95 * 32767);
        EXPECT_GT(peakOf(s), 0.05 * 32767);
        for (std::size_t c = 0; c < ch; ++c) {
            if (!want.loop) {
                EXPECT_EQ(s[c], 0);
                EXPECT_EQ(s[(n - 1) * ch + c], 0);
                continue;
            }
            EXPECT_LE(std::abs(s[c]), 0.02 * 32767);
            // The seam is no bigger a step than the steps around it.
            int seam = std::abs(s[c] - s[(n - 1) * ch + c]), nearby = 0;
            for (std::size_t f = 0; f + 1 < 441; ++f) {
                nearby = std::max(nearby, std::abs(s[(f + 1) * ch + c] - s[f * ch + c]));
                nearby = std::max(nearby, std::abs(s[(n - 1 - f) * ch + c] - s[(n - 2 - f) * ch + c]));
            }
            EXPECT_LE(seam, nearby);
        }
    }
}

}  // namespace

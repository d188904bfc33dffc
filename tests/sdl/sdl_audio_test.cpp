#ifdef SLIME_HAVE_SDL
// The desktop sound output on SDL's audio thread: what a source plays reaches the device (SDL's
// disk driver writes what it is given to a file), and without a device nothing breaks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "platform/sdl/sdl_audio.h"

namespace {

platform::AudioClip tone() {
    platform::AudioClip c;
    c.name = "tone";
    c.sampleRate = 22050;
    c.channels = 1;
    for (int i = 0; i < 22050; ++i) c.samples.push_back(static_cast<short>((i / 25) % 2 ? 9000 : -9000));
    c.seconds = 1;
    return c;
}

/// Largest sample magnitude in the 16-bit samples the disk driver wrote, from byte `from` on
/// (negative: that many bytes before the end).
int loudest(const std::filesystem::path& p, long from = 0) {
    std::ifstream in(p, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = from >= 0 ? static_cast<std::size_t>(from)
                                  : bytes.size() - std::min(bytes.size(), static_cast<std::size_t>(-from));
    int peak = 0;
    for (std::size_t i = start & ~std::size_t{1}; i + 1 < bytes.size(); i += 2) {
        short s =
            static_cast<short>((static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i]));
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

TEST(SdlAudio, WhatASourcePlaysReachesTheDeviceAndStopsWhenStopped) {
    auto file = std::filesystem::temp_directory_path() / ("slime-audio-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "5", 1);
    platform::AudioClip clip = tone();
    {
        platform::sdl::SdlAudio audio;
        ASSERT_TRUE(audio.available()) << audio.failure();
        SDL_Delay(100);
        audio.play(3, clip, 1, true);
        SDL_Delay(250);
        audio.stop(3);
        SDL_Delay(100);
    }
    int peak = loudest(file);
    int tail = loudest(file, -4096);  // the last 20 ms or so, well after the stop
    std::filesystem::remove(file);
    ::unsetenv("SDL_AUDIODRIVER");
    // 9000 at volume 1 under the mixer's master volume 0.8: about 7200.
    EXPECT_GT(peak, 6000);
    EXPECT_LT(peak, 8000);
    EXPECT_EQ(tail, 0);
}

TEST(SdlAudio, WithoutADeviceItStaysSilentAndSaysWhy) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    platform::AudioClip clip = tone();
    platform::sdl::SdlAudio audio;
    EXPECT_FALSE(audio.available());
    EXPECT_FALSE(audio.failure().empty());
    audio.play(1, clip, 1, false);  // nothing to do, nothing to break
    audio.setVolume(1, 0.5f);
    audio.stopAll(1);
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
#endif  // SLIME_HAVE_SDL

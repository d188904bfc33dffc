#pragma once
// Our own sound mixer: voices keyed by source, mixed into stereo floats. A plain source has at
// most one voice (a new play replaces it; loops run until stopped); the one-shot key of a source
// (source | kOneShotBit) holds any number of overlapping voices. The caller locks: the desktop
// backend calls these under the audio device lock, and mix() runs on the audio thread.
#include <cstddef>
#include <vector>

#include "platform/services/assets.h"

namespace platform::sdl {

constexpr unsigned kOneShotBit = 0x80000000u;

class Mixer {
public:
    explicit Mixer(int outputRate = 44100) : rate_(outputRate) {}

    void play(unsigned key, const AudioClip& clip, float volume, bool loop);
    void stop(unsigned key);
    /// Both the plain voice and the one-shots of a source.
    void stopAll(unsigned source);
    /// Applies at once to every voice of the key, the one already sounding included.
    void setVolume(unsigned key, float volume);
    void clear() { voices_.clear(); }

    /// Adds `frames` stereo frames into `out` (interleaved L R), which the caller has zeroed.
    void mix(float* out, std::size_t frames);

    std::size_t voiceCount() const { return voices_.size(); }
    int outputRate() const { return rate_; }
    float masterVolume = 0.8f;
    /// Oldest one-shots give way beyond this, so a child tapping wildly cannot pile up noise.
    std::size_t maxVoices = 48;

private:
    struct Voice {
        unsigned key;
        const AudioClip* clip;
        double pos;   // in clip frames
        double step;  // clip frames per output frame
        float volume;
        bool loop;
    };
    int rate_;
    std::vector<Voice> voices_;
};

/// Converts mixed floats to 16-bit samples with clipping.
void floatToS16(const float* in, short* out, std::size_t samples);

}  // namespace platform::sdl

/*
 * Turns playing clips into one stereo float stream: play() appends a voice, and mix() adds its
 * resampled frames to the output and moves its position on. Voices hold a pointer to their clip,
 * so the clip must outlive them. The list stays in start order, which play() relies on to find the
 * oldest one-shot.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

void Mixer::play(unsigned key, const AudioClip& clip, float volume, bool loop) {
    if (clip.samples.empty() || clip.channels <= 0 || clip.sampleRate <= 0) return;
    // Stopping first frees a slot, so restarting a source at the limit costs no other voice.
    if (!(key & kOneShotBit)) stop(key);
    if (voices_.size() >= maxVoices) {
        auto oldest =
            std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return (v.key & kOneShotBit) != 0; });
        // Only plain voices are left, so the new sound is dropped rather than cutting one off.
        if (oldest == voices_.end()) return;
        voices_.erase(oldest);
    }
    // A 22050 Hz clip on a 44100 Hz output steps 0.5 clip frames per output frame.
    voices_.push_back({key, &clip, 0.0, static_cast<double>(clip.sampleRate) / rate_, volume, loop});
}

void Mixer::stop(unsigned key) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [key](const Voice& v) { return v.key == key; }),
                  voices_.end());
}

void Mixer::stopAll(unsigned source) {
    unsigned plain = source & ~kOneShotBit, shots = source | kOneShotBit;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.key == plain || v.key == shots; }),
                  voices_.end());
}

void Mixer::setVolume(unsigned key, float volume) {
    for (Voice& v : voices_)
        if (v.key == key) v.volume = volume;
}

void Mixer::mix(float* out, std::size_t frames) {
    for (Voice& v : voices_) {
        const AudioClip& c = *v.clip;
        const std::size_t clipFrames = c.samples.size() / static_cast<std::size_t>(c.channels);
        const short* s = c.samples.data();
        const float gain = v.volume * masterVolume / 32768.0f;
        const int ch = c.channels;
        for (std::size_t i = 0; i < frames; ++i) {
            if (v.pos >= static_cast<double>(clipFrames)) {
                if (!v.loop) break;
                // Keeps the fraction past the end so the loop does not drift: 100.5 in a 100-frame
                // clip resumes at 0.5.
                v.pos = std::fmod(v.pos, static_cast<double>(clipFrames));
            }
            // Linear interpolation between neighbouring frames (clips may have another rate).
            std::size_t f0 = static_cast<std::size_t>(v.pos);
            // A loop's last frame blends into its first; otherwise the last frame is held, so
            // nothing past the end is read.
            std::size_t f1 = f0 + 1 < clipFrames ? f0 + 1 : (v.loop ? 0 : f0);
            float t = static_cast<float>(v.pos - static_cast<double>(f0));
            float l0 = s[f0 * ch], l1 = s[f1 * ch];
            float r0 = ch > 1 ? s[f0 * ch + 1] : l0, r1 = ch > 1 ? s[f1 * ch + 1] : l1;
            out[2 * i] += (l0 + (l1 - l0) * t) * gain;
            out[2 * i + 1] += (r0 + (r1 - r0) * t) * gain;
            v.pos += v.step;
        }
    }
    // Ended voices go only after the loop above, since erasing inside it would invalidate the
    // iteration.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return !v.loop &&
                                            v.pos >= static_cast<double>(v.clip->samples.size() /
                                                                         static_cast<std::size_t>(v.clip->channels));
                                 }),
                  voices_.end());
}

// Levels up to 0.9 pass unchanged; above that tanh eases them towards 1, so 1.0 becomes about
// 0.976.
void floatToS16(const float* in, short* out, std::size_t samples) {
    for (std::size_t i = 0; i < samples; ++i) {
        float v = in[i];
        // A soft knee keeps several loud voices from clipping hard.
        if (v > 0.9f) v = 0.9f + 0.1f * std::tanh((v - 0.9f) * 10.0f);
        else if (v < -0.9f) v = -0.9f + 0.1f * std::tanh((v + 0.9f) * 10.0f);
        // Scaling by 32767 keeps +1.0 within a short.
        out[i] = static_cast<short>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
}

}  // namespace platform::sdl

#pragma once
// Sound output. Audio sources keep their own playing state from clip durations; the output only
// makes noise or nothing. Beside this interface: the SDL output (sdl_audio.h, desktop), the Web
// Audio output (web_audio.h, browser) and the silent one below (headless).
#include "platform/services/assets.h"

namespace platform {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Starts a voice for source `source`; loops until stopped when `loop`.
    virtual void play(unsigned source, const AudioClip& clip, float volume, bool loop) = 0;
    /// Stops the looping or played (not one-shot) voice of a source.
    virtual void stop(unsigned source) = 0;
    /// Stops every voice of a source, one-shots too (source destroyed).
    virtual void stopAll(unsigned source) = 0;
    virtual void setVolume(unsigned source, float volume) = 0;
};

/// An output that makes real sound (SDL, Web Audio): a window pauses it while it is hidden and
/// silences it at once when its engine goes away.
class LiveAudioOutput : public AudioOutput {
public:
    virtual void setPaused(bool paused) = 0;
    /// Silences every voice (the engine that started them is going away).
    virtual void stopEverything() = 0;
};

/// The headless output, and the silent fallback when no audio device exists.
class SilentAudio final : public AudioOutput {
public:
    void play(unsigned, const AudioClip&, float, bool) override {}
    void stop(unsigned) override {}
    void stopAll(unsigned) override {}
    void setVolume(unsigned, float) override {}
};

}  // namespace platform

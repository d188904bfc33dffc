#pragma once
// Sound output. Audio sources keep their own playing state from clip durations; the output only
// makes noise (desktop) or nothing (headless).
#include "platform/assets.h"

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

/// The headless output, and the silent fallback when no audio device exists.
class SilentAudio final : public AudioOutput {
public:
    void play(unsigned, const AudioClip&, float, bool) override {}
    void stop(unsigned) override {}
    void stopAll(unsigned) override {}
    void setVolume(unsigned, float) override {}
};

}  // namespace platform

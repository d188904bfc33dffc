#pragma once
// The browser's sound output: voices on Web Audio, keyed like the desktop mixer (a plain source has
// one voice, its one-shot key any number that overlap). Browsers start sound only after a touch;
// loops asked for before that start with the first touch, one-shots before it are dropped.
#include <unordered_map>

#include "platform/audio/audio.h"

namespace platform::web {

class WebAudio final : public LiveAudioOutput {
public:
    void play(unsigned source, const AudioClip& clip, float volume, bool loop) override;
    void stop(unsigned source) override;
    void stopAll(unsigned source) override;
    void setVolume(unsigned source, float volume) override;
    /// Silences everything (the engine that started the voices is going away).
    void stopEverything() override;
    void setPaused(bool paused) override;

private:
    std::unordered_map<const AudioClip*, int> clips_;
};

}  // namespace platform::web

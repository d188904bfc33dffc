#pragma once
// The desktop sound output: our Mixer on SDL's audio callback. When no audio device can be
// opened the game runs silent (one line on stderr says so); sources keep their playing state
// from clip durations either way.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"

namespace platform::sdl {

class SdlAudio final : public LiveAudioOutput {
public:
    /// Opens the default device; check `available()`.
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool available() const { return device_ != 0; }
    /// Why no device could be opened ("" when one is open).
    const std::string& failure() const { return failure_; }
    /// Silences the output while the window is minimised; voices keep their place.
    void setPaused(bool paused) override;
    /// Silences every voice (the engine that started them is going away).
    void stopEverything() override;

    void play(unsigned source, const AudioClip& clip, float volume, bool loop) override;
    void stop(unsigned source) override;
    void stopAll(unsigned source) override;
    void setVolume(unsigned source, float volume) override;

private:
    static void callback(void* self, unsigned char* stream, int len);
    unsigned device_ = 0;
    bool ownsSubsystem_ = false;
    std::string failure_;
    Mixer mixer_;
    std::vector<float> scratch_;
};

}  // namespace platform::sdl

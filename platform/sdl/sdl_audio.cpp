#include "platform/sdl/sdl_audio.h"

#include "platform/sdl/quiet_stderr.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::sdl {

namespace {
/// Holds the device lock for one mixer call; nothing to lock when the device is closed.
class DeviceLock {
public:
    explicit DeviceLock(unsigned d) : d_(d) {
        if (d_) SDL_LockAudioDevice(d_);
    }
    ~DeviceLock() {
        if (d_) SDL_UnlockAudioDevice(d_);
    }
private:
    unsigned d_;
};
}  // namespace

SdlAudio::SdlAudio() {
    QuietStderr quiet;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure_ = SDL_GetError();
            return;
        }
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms: short enough that a tap sounds at once
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    // SDL converts to whatever the device wants, so the mixer always sees 44.1 kHz stereo.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        failure_ = SDL_GetError();
        if (failure_.empty()) failure_ = "no audio device";
        return;
    }
    mixer_ = Mixer(have.freq);
    scratch_.resize(static_cast<std::size_t>(have.samples) * 2 * 2);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::callback(void* userdata, unsigned char* stream, int len) {
    auto* self = static_cast<SdlAudio*>(userdata);
    std::size_t samples = static_cast<std::size_t>(len) / sizeof(short);
    if (self->scratch_.size() < samples) {
        // Never expected (the buffer was sized from the device format); stay silent rather than allocate here.
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    std::fill(self->scratch_.begin(), self->scratch_.begin() + static_cast<long>(samples), 0.0f);
    self->mixer_.mix(self->scratch_.data(), samples / 2);
    floatToS16(self->scratch_.data(), reinterpret_cast<short*>(stream), samples);
}

void SdlAudio::setPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudio::stopEverything() {
    if (!device_) return;
    DeviceLock lock(device_);
    mixer_.clear();
}

void SdlAudio::play(unsigned source, const AudioClip& clip, float volume, bool loop) {
    if (!device_) return;
    DeviceLock lock(device_);
    mixer_.play(source, clip, volume, loop);
}

void SdlAudio::stop(unsigned source) {
    if (!device_) return;
    DeviceLock lock(device_);
    mixer_.stop(source);
}

void SdlAudio::stopAll(unsigned source) {
    if (!device_) return;
    DeviceLock lock(device_);
    mixer_.stopAll(source);
}

void SdlAudio::setVolume(unsigned source, float volume) {
    if (!device_) return;
    DeviceLock lock(device_);
    mixer_.setVolume(source, volume);
}

}  // namespace platform::sdl

/*
 * Plays clips through the page: one made from a recipe goes by name, another by a number under
 * which its samples are handed over once.
 */
#include "platform/web/web_audio.h"

#include "platform/web/page.h"

namespace platform::web {

void WebAudio::play(unsigned source, const AudioClip& clip, float volume, bool loop) {
    if (clip.fromRecipe) {
        slime_audio_play_named(source, clip.name.c_str(), volume, loop ? 1 : 0);
        return;
    }
    if (clip.samples.empty() || clip.channels <= 0 || clip.sampleRate <= 0) return;
    // The size is read before the insert, so the first clip gets 1 and the next 2; a clip object
    // seen before keeps its number and skips the upload.
    auto [it, fresh] = clips_.try_emplace(&clip, static_cast<int>(clips_.size()) + 1);
    if (fresh) {
        int frames = static_cast<int>(clip.samples.size() / static_cast<std::size_t>(clip.channels));
        slime_audio_clip(it->second, clip.samples.data(), frames, clip.channels, clip.sampleRate);
    }
    slime_audio_play(source, it->second, volume, loop ? 1 : 0);
}

void WebAudio::stop(unsigned source) { slime_audio_stop(source); }
void WebAudio::stopAll(unsigned source) { slime_audio_stop_all(source); }
void WebAudio::setVolume(unsigned source, float volume) { slime_audio_volume(source, volume); }
void WebAudio::stopEverything() { slime_audio_stop_everything(); }
void WebAudio::setPaused(bool paused) { slime_audio_pause(paused ? 1 : 0); }

}  // namespace platform::web

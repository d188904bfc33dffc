/*
 * Renders one sound recipe file to 16-bit samples for the page's script, reporting an unreadable
 * or malformed recipe on stderr.
 */
#include "platform/web/web_sounds.h"

#include <emscripten.h>

#include <cstdio>

#include "platform/audio/sound_recipe.h"
#include "platform/services/file_text.h"

extern "C" EMSCRIPTEN_KEEPALIVE const short* slime_synthesise(const char* path, int* shape) {
    // Static, so the returned pointer outlives the call; the next successful render replaces these
    // samples.
    static platform::sound_recipe::Pcm pcm;
    std::optional<std::string> recipe = platform::readFileText(path);
    if (!recipe) {
        std::fprintf(stderr, "slime: cannot read %s\n", path);
        return nullptr;
    }
    try {
        pcm = platform::sound_recipe::pcmFromRecipe(*recipe);
    } catch (const platform::sound_recipe::RecipeError& e) {
        std::fprintf(stderr, "slime: %s:%d: %s\n", path, e.line, e.message.c_str());
        return nullptr;
    }
    // Frames, not samples: 2000 samples in 2 channels are 1000 frames.
    shape[0] = static_cast<int>(pcm.samples.size() / static_cast<std::size_t>(pcm.channels));
    shape[1] = pcm.channels;
    shape[2] = pcm.sampleRate;
    return pcm.samples.data();
}

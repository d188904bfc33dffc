#pragma once
// Sound recipes (docs/sounds.md) rendered into 16-bit PCM, 44100 Hz WAV bytes; the format is
// described at the top of sound_recipe.cpp.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sound_recipe {

/// A recipe mistake; line 0 means the recipe as a whole.
struct RecipeError {
    int line;
    std::string message;
};

struct Wav {
    std::string bytes;  ///< a whole WAV file
    int channels = 1;
};

/// What a recipe makes, known without rendering it: its length in frames, its channels and rate.
struct Shape {
    long frames = 0;
    int channels = 1;
    int sampleRate = 44100;
};

/// Parses a recipe (the text of a .sound file) without rendering it; throws RecipeError for a bad one.
Shape shapeOf(std::string_view text);

/// A rendered recipe: interleaved 16-bit samples.
struct Pcm {
    std::vector<std::int16_t> samples;
    int channels = 1;
    int sampleRate = 44100;
};
Pcm pcmFromRecipe(std::string_view text);

/// Parses and renders a recipe; throws RecipeError for a bad one.
Wav wavFromRecipe(std::string_view text);

}  // namespace platform::sound_recipe

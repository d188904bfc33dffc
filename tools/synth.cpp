// synth: turns a sound recipe into a 16-bit PCM, 44100 Hz WAV file at build time, so no binary
// audio lives in the repository.
//
//   synth RECIPE.sound OUT.wav
//
// Exit status 0 on success, 1 for a bad recipe (the message names the file and line), 2 for bad
// arguments or an unwritable output. The output is written whole or not at all. The same recipe
// always gives the same bytes: every random choice comes from a seeded generator of our own.
//
// The recipe format is described in platform/audio/sound_recipe.cpp and docs/sounds.md.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/audio/sound_recipe.h"
#include "platform/services/file_text.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: synth RECIPE.sound OUT.wav\n");
        return 2;
    }
    const std::string recipePath = argv[1], outPath = argv[2];
    std::optional<std::string> recipe = platform::readFileText(recipePath);
    if (!recipe) {
        std::fprintf(stderr, "synth: cannot read %s\n", recipePath.c_str());
        return 2;
    }
    std::string bytes;
    try {
        bytes = platform::sound_recipe::wavFromRecipe(*recipe).bytes;
    } catch (const platform::sound_recipe::RecipeError& e) {
        if (e.line > 0) std::fprintf(stderr, "%s:%d: %s\n", recipePath.c_str(), e.line, e.message.c_str());
        else std::fprintf(stderr, "%s: %s\n", recipePath.c_str(), e.message.c_str());
        return 1;
    }

    // Write beside the target and rename, so a failed run never leaves a half file behind.
    const std::string tmpPath = outPath + ".tmp";
    if (!platform::writeFileText(tmpPath, bytes)) {
        std::error_code ec;
        std::filesystem::remove(tmpPath, ec);
        std::fprintf(stderr, "synth: cannot write %s\n", outPath.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::rename(tmpPath, outPath, ec);
    if (ec) {
        std::filesystem::remove(tmpPath, ec);
        std::fprintf(stderr, "synth: cannot write %s\n", outPath.c_str());
        return 2;
    }
    return 0;
}

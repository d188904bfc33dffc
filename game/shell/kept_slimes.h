#pragma once
// The finished slimes the child made, as the engine keeps them (platform/services/kept_records.h): each
// one's style, its bowl and the picture of the decorated slime. The picture is taken when the
// last tool is done, before kneading folds the marks away, and the slime is kept when the child
// has stretched it to its finale.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/sprite_picture.h"

struct KeptSlime {
    int style = 0;  ///< 0 rainbow, 1 pink, 2 blue, 3 on: styles added later
    int bowl = 0;   ///< the bowl's place in bowl selection
    platform::SpritePicture picture;
};

/// One record's text: "slime STYLE BOWL LAYERS", then per layer its sprite's name, the four
/// corners and the colour.
std::string encodeKeptSlime(const KeptSlime& slime);
/// Nothing when the text is not a record of this kind; layers whose sprite this build lacks are
/// left out.
std::optional<KeptSlime> decodeKeptSlime(std::string_view text, const platform::Assets& assets);

/// The kept slimes, newest first; records that do not decode are skipped with one error line.
std::vector<KeptSlime> keptSlimes(platform::Engine& e);
/// Keeps the slime just finished: the style and bowl picked and the picture taken of it.
void keepFinishedSlime(platform::Engine& e);

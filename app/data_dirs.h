#pragma once
// Where the binary finds the game's data: the scenes, the built assets and the play scripts. One
// rule: when the data sits at the installed place relative to the binary's own folder (bin/ ->
// ../share/slime, as `cmake --install` and the .deb lay it out), the binary uses it, wherever the
// prefix is; otherwise the binary is the build tree's and uses the source and build folders.
#include <string>

namespace app {

struct DataDirs {
    std::string scenes, assets, plays;
};

/// The folders for a binary at `binary`.
DataDirs dataDirsFor(const std::string& binary);
/// The folders of this process (its binary is /proc/self/exe).
const DataDirs& dataDirs();
/// The installed data folder, relative to the binary's folder ("../share/slime").
const char* installedDataFromBinary();

}  // namespace app

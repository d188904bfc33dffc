/*
 * Picks the game's data folders by looking for one known file at the installed place, and keeps
 * the answer for the life of the process.
 */
#include "app/data_dirs.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace app {

const char* installedDataFromBinary() { return SLIME_DATA_FROM_BIN; }

DataDirs dataDirsFor(const std::string& binary) {
    const fs::path installed = (fs::path(binary).parent_path() / SLIME_DATA_FROM_BIN).lexically_normal();
    std::error_code ec;
    // With the error_code, an unreadable path counts as not installed instead of throwing.
    if (!binary.empty() && fs::is_regular_file(installed / "scenes" / "build.json", ec))
        return {(installed / "scenes").string(), (installed / "assets").string(), (installed / "plays").string()};
    return {SLIME_SCENES_DIR, SLIME_ASSETS_DIR, SLIME_PLAYS_DIR};
}

const DataDirs& dataDirs() {
    static const DataDirs dirs = [] {
        std::error_code ec;
        fs::path self = fs::read_symlink("/proc/self/exe", ec);
        // If the link cannot be read, the empty path selects the build folders.
        return dataDirsFor(ec ? std::string() : self.string());
    }();
    return dirs;
}

}  // namespace app

#pragma once
// The slime styles the game ships, in bowl order, by the name the command line and the play
// scripts use: `--autoplay NAME` plays plays/NAME.play, and `--autoplay all` plays every style in
// this order. The list is data, plays/styles.list, so a new style is added without a build of the
// code (docs/adding-a-style.md).
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// The style list's file name inside the play scripts' folder.
inline constexpr std::string_view kSlimeStyleList = "styles.list";

/// Reads a style list: one name a line (letters, digits and `_`, starting with a letter), in bowl
/// order; blank lines and lines starting with `#` are skipped. Throws std::runtime_error naming
/// the file (and line) for a file that cannot be read, a bad or repeated name, or no name at all.
std::vector<std::string> readSlimeStyles(const std::string& path);

/// This process's styles: the list in dataDirs().plays, read once.
const std::vector<std::string>& slimeStyles();

bool isSlimeStyle(std::string_view name);

/// The style names joined by `sep`: ("|") gives "rainbow|pink|blue" for the shipped list.
std::string slimeStyleNames(std::string_view sep);

/// The play script that plays `style` from launch.
std::string slimeStylePlay(std::string_view playsDir, std::string_view style);

}  // namespace app

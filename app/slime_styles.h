#pragma once
// The slime styles the game ships, in bowl order, by the name the command line and the play
// scripts use: `--autoplay NAME` plays plays/NAME.play, and `--autoplay all` plays every style in
// this order. Adding a style: docs/adding-a-style.md.
#include <array>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::array<std::string_view, 3> kSlimeStyles = {"rainbow", "pink", "blue"};

inline bool isSlimeStyle(std::string_view name) {
    for (std::string_view s : kSlimeStyles)
        if (s == name) return true;
    return false;
}

/// The style names joined by `sep`: ("|") gives "rainbow|pink|blue".
inline std::string slimeStyleNames(std::string_view sep) {
    std::string out;
    for (std::string_view s : kSlimeStyles) {
        if (!out.empty()) out += sep;
        out += s;
    }
    return out;
}

/// The play script that plays `style` from launch.
inline std::string slimeStylePlay(std::string_view playsDir, std::string_view style) {
    return std::string(playsDir) + "/" + std::string(style) + ".play";
}

}  // namespace app

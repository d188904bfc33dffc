/*
 * Loads the list of style names from a text file, checks it strictly and answers lookups from one
 * cached copy. The first lookup triggers the read, so a bad list surfaces there as an exception.
 * List order is kept throughout, and the joined names follow it.
 */
#include "app/slime_styles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/data_dirs.h"

namespace app {

namespace {

bool isStyleName(const std::string& s) {
    // The casts matter: isalpha and isalnum are undefined for negative char values, which bytes
    // above 127 can be.
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

}  // namespace

std::vector<std::string> readSlimeStyles(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": the style list cannot be read");
    std::vector<std::string> styles;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // Splitting on whitespace drops indentation and the carriage return that binary mode
        // leaves on CRLF lines.
        std::istringstream words(line);
        std::string name, rest;
        if (!(words >> name) || name[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(n) + ": ";
        if (!isStyleName(name))
            throw std::runtime_error(where + "'" + name + "' is not a style name (letters, digits, _)");
        // A comment needs its own line: "pink # soft" throws here, because "#" is read as a second
        // word.
        if (words >> rest) throw std::runtime_error(where + "one style name a line, not '" + line + "'");
        if (name == "all") throw std::runtime_error(where + "'all' is --autoplay's word for every style");
        if (std::find(styles.begin(), styles.end(), name) != styles.end())
            throw std::runtime_error(where + "'" + name + "' is listed twice");
        styles.push_back(name);
    }
    if (styles.empty()) throw std::runtime_error(path + ": the style list names no style");
    return styles;
}

const std::vector<std::string>& slimeStyles() {
    // Initialised on the first call, so later changes to the folder have no effect. If the read
    // throws, nothing is cached and the next call tries again.
    static const std::vector<std::string> styles =
        readSlimeStyles(dataDirs().plays + "/" + std::string(kSlimeStyleList));
    return styles;
}

bool isSlimeStyle(std::string_view name) {
    const auto& styles = slimeStyles();
    return std::find(styles.begin(), styles.end(), name) != styles.end();
}

std::string slimeStyleNames(std::string_view sep) {
    std::string out;
    for (const std::string& s : slimeStyles()) {
        // Empty output marks the first name, which works because the reader rejects empty names.
        if (!out.empty()) out += sep;
        out += s;
    }
    return out;
}

std::string slimeStylePlay(std::string_view playsDir, std::string_view style) {
    return std::string(playsDir) + "/" + std::string(style) + ".play";
}

}  // namespace app

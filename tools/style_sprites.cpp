// style_sprites: turns one slime style's palette and the shared sprite templates into that
// style's SVG sprites at build time, so every pink-sequence style is drawn from the same art.
//
//   style_sprites PALETTE TEMPLATE_DIR OUT_DIR
//
// For every TEMPLATE_DIR/NAME.svg it writes OUT_DIR/STYLE_NAME.svg, where STYLE is the palette's
// file name without its extension ("assets/styles/pink.palette" is the style "pink").
//
// Palette format (docs/adding-a-style.md has the long version)
// -----------------------------------------------------------
// One colour a line: a name, spaces, a colour written #rrggbb. A line whose first non-blank
// character is `#` is a comment, as is anything after a colour that starts with `#`.
//
//   slime        #ff9fd0
//   slimeOutline #d9519a   # the body's outline in every stage
//
// Templates are SVG files in which `{name}` stands for a palette colour and `{style}` for the
// style's name (used in element ids, so two styles' sprites never share an id).
//
// Exit status 0 on success, 1 for a bad palette or template (the message names the file and
// line), 2 for bad arguments or an unwritable output. A name the templates ask for that the
// palette lacks is an error, and so is a palette colour no template uses (a misspelt name would
// otherwise leave art silently in the old colour). Each output is written whole or not at all.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct InputError {
    std::string file;
    int line;  // 0: the file as a whole
    std::string message;
};

bool isName(const std::string& s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

bool isColour(const std::string& s) {
    return s.size() == 7 && s[0] == '#' &&
           std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw InputError{p.string(), 0, "cannot be read"};
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Palette: colour by name.
std::map<std::string, std::string> readPalette(const fs::path& path) {
    std::map<std::string, std::string> colours;
    std::istringstream in(readAll(path));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::istringstream words(line);
        std::string name, colour, rest;
        if (!(words >> name) || name[0] == '#') continue;
        if (!isName(name))
            throw InputError{path.string(), n, "'" + name + "' is not a colour name (letters, digits, _)"};
        if (!(words >> colour)) throw InputError{path.string(), n, "'" + name + "' has no colour"};
        if (!isColour(colour)) throw InputError{path.string(), n, "'" + colour + "' is not a colour written #rrggbb"};
        if (words >> rest && rest[0] != '#')
            throw InputError{path.string(), n, "unexpected '" + rest + "' after the colour"};
        if (name == "style") throw InputError{path.string(), n, "'style' is the style's own name, not a colour"};
        if (!colours.emplace(name, colour).second) throw InputError{path.string(), n, "'" + name + "' is given twice"};
    }
    if (colours.empty()) throw InputError{path.string(), 0, "holds no colours"};
    return colours;
}

/// One template with every `{name}` replaced; records the names it used.
std::string fill(const fs::path& path, const std::string& style, const std::map<std::string, std::string>& colours,
                 std::set<std::string>& used) {
    const std::string text = readAll(path);
    std::string out;
    out.reserve(text.size());
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') ++line;
        if (c == '}') throw InputError{path.string(), line, "'}' without its '{'"};
        if (c != '{') {
            out += c;
            continue;
        }
        std::size_t end = text.find('}', i + 1);
        std::string name = end == std::string::npos ? "" : text.substr(i + 1, end - i - 1);
        if (!isName(name)) throw InputError{path.string(), line, "'{' must open a {name} of letters, digits and _"};
        if (name == "style") {
            out += style;
        } else {
            auto it = colours.find(name);
            if (it == colours.end()) throw InputError{path.string(), line, "the palette has no colour '" + name + "'"};
            out += it->second;
            used.insert(name);
        }
        i = end;
    }
    return out;
}

/// Writes beside the target and renames, so a failed run never leaves a half file behind.
bool writeWhole(const fs::path& path, const std::string& bytes) {
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: style_sprites PALETTE TEMPLATE_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path palettePath = argv[1], templateDir = argv[2], outDir = argv[3];
    const std::string style = palettePath.stem().string();
    if (!isName(style)) {
        std::fprintf(stderr, "style_sprites: '%s' is not a style name (letters, digits, _)\n", style.c_str());
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(templateDir, ec)) {
        std::fprintf(stderr, "style_sprites: %s is not a folder\n", templateDir.c_str());
        return 2;
    }

    std::vector<fs::path> templates;
    for (const auto& e : fs::directory_iterator(templateDir))
        if (e.path().extension() == ".svg") templates.push_back(e.path());
    std::sort(templates.begin(), templates.end());

    std::vector<std::pair<fs::path, std::string>> outputs;
    try {
        const auto colours = readPalette(palettePath);
        if (templates.empty()) throw InputError{templateDir.string(), 0, "holds no .svg templates"};
        std::set<std::string> used;
        for (const fs::path& t : templates)
            outputs.emplace_back(outDir / (style + "_" + t.filename().string()), fill(t, style, colours, used));
        for (const auto& [name, colour] : colours)
            if (!used.count(name))
                throw InputError{palettePath.string(), 0, "no template uses the colour '" + name + "'"};
    } catch (const InputError& e) {
        if (e.line > 0) std::fprintf(stderr, "%s:%d: %s\n", e.file.c_str(), e.line, e.message.c_str());
        else std::fprintf(stderr, "%s: %s\n", e.file.c_str(), e.message.c_str());
        return 1;
    }

    fs::create_directories(outDir, ec);
    for (const auto& [path, bytes] : outputs) {
        if (!writeWhole(path, bytes)) {
            std::fprintf(stderr, "style_sprites: cannot write %s\n", path.c_str());
            return 2;
        }
    }
    return 0;
}

// A decoration must stand out from the slime it sits on, or a child cannot see what the tool did:
// every decoration of every palette style's stage (pink, blue, and any palette added), in the colours the build gives
// it, against every shade of the slime's body, has a relative luminance ratio (the WCAG formula) of 1.5 or more.
//
// Everything is read from the shipped data: which sprites and particle colours land on the slime
// (the stage prefab and its placements in RainBowScene), their templates and the style's palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kRoot = fs::path(SLIME_TEST_DIR) / "..";
constexpr double kMinimumRatio = 1.5;

using Rgb = std::array<double, 3>;  // 0..255, sRGB

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error(p.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Rgb parseHex(const std::string& s) {
    if (s.size() < 7 || s[0] != '#') throw std::runtime_error("'" + s + "' is not a #rrggbb colour");
    return {double(std::stoi(s.substr(1, 2), nullptr, 16)), double(std::stoi(s.substr(3, 2), nullptr, 16)),
            double(std::stoi(s.substr(5, 2), nullptr, 16))};
}

std::map<std::string, std::string> readPalette(const fs::path& p) {
    std::map<std::string, std::string> colours;
    std::istringstream in(readAll(p));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name, colour;
        if (words >> name >> colour && name[0] != '#') colours[name] = colour;
    }
    return colours;
}

double channel(double c) {
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(const Rgb& c) { return 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2]); }
double ratio(const Rgb& a, const Rgb& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}
/// The colours of a gradient from its first to its last stop, in even steps (one colour: itself).
std::vector<Rgb> shades(const std::vector<Rgb>& stops) {
    if (stops.size() == 1) return stops;
    std::vector<Rgb> out;
    for (int i = 0; i <= 16; ++i) out.push_back(mix(stops.front(), stops.back(), i / 16.0));
    return out;
}

/// One painted part of a sprite: the colours it is filled with and its opacity.
struct Paint {
    std::vector<Rgb> colours;
    double opacity = 1;
};

std::string attribute(const std::string& element, const std::string& name) {
    std::smatch m;
    if (std::regex_search(element, m, std::regex("\\s" + name + "=\"([^\"]*)\""))) return m[1];
    return {};
}

/// The body of a sprite template in a palette's colours. Glints (literal white, the shared
/// `sparkle` colour) are meant to shine against anything and are left out; a line drawing
/// (fill none) counts with its stroke.
std::vector<Paint> body(const fs::path& svg, const std::map<std::string, std::string>& palette) {
    const std::string text = readAll(svg);
    auto colour = [&](const std::string& c) {
        if (c.size() > 2 && c.front() == '{') return parseHex(palette.at(c.substr(1, c.size() - 2)));
        return parseHex(c);
    };
    std::map<std::string, std::vector<Rgb>> gradients;
    const std::regex gradient("<linearGradient id=\"([^\"]*)\"[^>]*>(.*?)</linearGradient>");
    for (std::sregex_iterator it(text.begin(), text.end(), gradient), end; it != end; ++it) {
        const std::string stops = (*it)[2];
        const std::regex stop("stop-color=\"([^\"]*)\"");
        for (std::sregex_iterator s(stops.begin(), stops.end(), stop); s != end; ++s)
            gradients[(*it)[1]].push_back(colour((*s)[1]));
    }
    std::vector<Paint> parts;
    const std::regex shape("<(path|circle|ellipse|rect)\\b[^>]*>");
    for (std::sregex_iterator it(text.begin(), text.end(), shape), end; it != end; ++it) {
        const std::string e = (*it)[0];
        std::string fill = attribute(e, "fill");
        std::string o = attribute(e, "opacity");
        Paint p{{}, o.empty() ? 1.0 : std::stod(o)};
        if (fill.rfind("url(#", 0) == 0) {
            p.colours = gradients.at(fill.substr(5, fill.size() - 6));
        } else {
            if (fill == "none") fill = attribute(e, "stroke");
            if (fill == "#ffffff" || fill == "{sparkle}") continue;
            p.colours = {colour(fill)};
        }
        parts.push_back(p);
    }
    return parts;
}

/// An object of the stage prefab by name (names are unique in it).
const json* findObject(const json& o, const std::string& name) {
    if (o.value("name", "") == name) return &o;
    if (!o.contains("children")) return nullptr;
    for (const auto& c : o["children"])
        if (const json* f = findObject(c, name)) return f;
    return nullptr;
}

std::string substitute(std::string s, const json& with) {
    for (const auto& [key, value] : with.items()) {
        const std::string mark = "${" + key + "}";
        for (std::size_t at; (at = s.find(mark)) != std::string::npos;)
            s.replace(at, mark.size(), value.get<std::string>());
    }
    return s;
}

struct Decoration {
    std::string what;
    std::vector<Paint> paint;
};

struct Stage {
    std::string style;
    std::vector<Rgb> slime;  // every shade of the slime's body
    std::vector<Decoration> decorations;
};

/// What the stage prefab lays on the slime, placed with the style's own `with` values.
Stage loadStage(const std::string& style) {
    const json scene = json::parse(readAll(kRoot / "scenes" / "RainBowScene.json"));
    const json prefab = json::parse(readAll(kRoot / "scenes" / "prefabs" / "StyleToolScene.json"));
    json with;
    for (const auto& o : scene["objects"])
        if (o.value("prefab", "") == "StyleToolScene" && o["with"].value("style", "") == style) with = o["with"];
    if (with.is_null()) throw std::runtime_error("RainBowScene places no " + style + " stage");
    const auto palette = readPalette(kRoot / "assets" / "styles" / (style + ".palette"));
    const std::string prefix = style + "_";
    auto template_ = [&](std::string sprite) {
        sprite = substitute(sprite, with);
        if (sprite.rfind(prefix, 0) != 0) throw std::runtime_error(sprite + " is not a " + style + " sprite");
        return kRoot / "assets" / "styles" / "sprites" / (sprite.substr(prefix.size()) + ".svg");
    };
    auto spriteOf = [&](const std::string& name) {
        const json* o = findObject(prefab, name);
        if (!o) throw std::runtime_error("the stage prefab has no " + name);
        const json& s = (*o)["sprite"];
        return s.is_string() ? s.get<std::string>() : s["sprite"].get<std::string>();
    };
    const json* tool = findObject(prefab, "${Style}Slimetool");
    if (!tool) throw std::runtime_error("the stage prefab has no tool stage");
    const json& fields = (*tool)["scripts"][0]["fields"];

    Stage stage{style, {}, {}};
    for (const Paint& p : body(template_(spriteOf("Slime")), palette))
        for (const Rgb& c : shades(p.colours)) stage.slime.push_back(c);
    // Marks laid on the slime by the tools, the pieces a tool leaves there, and the drops poured on it.
    for (const char* name :
         {"PinkNailPaintInTray", "MasacaraAtTray", "LipGlossInTray", "LiquidFoundation", "CreamLiquid"})
        stage.decorations.push_back({name, body(template_(spriteOf(name)), palette)});
    for (const char* field : {"PinkPart", "BaseChange"})
        stage.decorations.push_back({field, body(template_(fields.at(field).get<std::string>()), palette)});
    for (const char* name : {"PinkParticle", "PinkLipsGloss"}) {
        const json* o = findObject(prefab, name);
        if (!o) throw std::runtime_error(std::string("the stage prefab has no ") + name);
        stage.decorations.push_back({name, {{{parseHex(substitute((*o)["particles"]["color"], with))}, 1.0}}});
    }
    return stage;
}

/// The lowest ratio between a decoration, laid with its opacity over a shade of the slime, and that shade.
double lowestRatio(const Decoration& d, const std::vector<Rgb>& slime) {
    double lowest = 1e9;
    for (const Paint& p : d.paint)
        for (const Rgb& c : shades(p.colours))
            for (const Rgb& s : slime) lowest = std::min(lowest, ratio(mix(s, c, p.opacity), s));
    return lowest;
}

TEST(DecorationContrast, RatioFormulaMatchesTheKnownFigures) {
    EXPECT_NEAR(ratio(parseHex("#000000"), parseHex("#ffffff")), 21.0, 1e-9);
    EXPECT_NEAR(ratio(parseHex("#777777"), parseHex("#777777")), 1.0, 1e-9);
    EXPECT_NEAR(ratio(parseHex("#ff6fb5"), parseHex("#ff9fd0")), 1.36, 0.005);  // the old lip gloss on the slime
}

TEST(DecorationContrast, ReadsEveryDecorationWithItsBody) {
    Stage pink = loadStage("pink");
    EXPECT_GE(pink.slime.size(), 2u);
    ASSERT_EQ(pink.decorations.size(), 9u);
    for (const auto& d : pink.decorations) {
        SCOPED_TRACE(d.what);
        EXPECT_FALSE(d.paint.empty());
    }
    // A decoration in the slime's own colours is caught.
    Decoration same{"slime-coloured", {{{pink.slime.front(), pink.slime.back()}, 1.0}}};
    EXPECT_LT(lowestRatio(same, pink.slime), 1.01);
}

/// Every palette there is: a new style is measured the moment its palette exists (and fails
/// here until RainBowScene places its stage).
std::vector<std::string> paletteStyles() {
    std::vector<std::string> styles;
    for (const auto& f : fs::directory_iterator(kRoot / "assets" / "styles"))
        if (f.path().extension() == ".palette") styles.push_back(f.path().stem().string());
    std::sort(styles.begin(), styles.end());
    return styles;
}

TEST(DecorationContrast, EveryDecorationStandsOutFromTheSlimeInEachStyle) {
    const std::vector<std::string> styles = paletteStyles();
    ASSERT_GE(styles.size(), 2u) << "the shipped palettes are missing";
    for (const std::string& style : styles) {
        Stage stage = loadStage(style);
        for (const auto& d : stage.decorations) {
            double r = lowestRatio(d, stage.slime);
            EXPECT_GE(r, kMinimumRatio) << d.what << " on the " << style << " slime: " << r;
            std::printf("%s %-22s %.2f\n", style.c_str(), d.what.c_str(), r);
        }
    }
}

}  // namespace

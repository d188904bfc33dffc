// One way on and one way back in every stage, for a child who cannot read: each button that ends a
// stage (Next, on to stretching) shows the same right-pointing triangle at the same place, the
// bottom right inside the safe area; each button back to bowl selection shows the mirrored triangle
// at the top left. The art and the layout are read from the shipped scene data and sprites.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kRoot = fs::path(SLIME_TEST_DIR) / "..";

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error(p.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Button {
    std::string file;  // under scenes/
    std::string path;  // object path inside it
};

/// The object at a path of names, and whether every UI parent on the way carries a safe-area panel
/// script somewhere above the button.
const json* find(const json& root, const std::string& path, bool& inSafeArea) {
    const json* at = &root;
    std::size_t from = 0;
    bool first = root.contains("objects");
    while (from <= path.size()) {
        std::size_t slash = path.find('/', from);
        std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        const json& list = first ? (*at)["objects"] : (*at)["children"];
        first = false;
        const json* next = nullptr;
        for (const auto& c : list)
            if (c.value("name", "") == name) next = &c;
        if (!next) return nullptr;
        at = next;
        for (const auto& s : at->value("scripts", json::array()))
            if (s.value("type", "") == "SafeAreaPanel") inSafeArea = true;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return at;
}

std::string spriteOf(const json& o) {
    const json& i = o.at("image");
    return i.is_string() ? i.get<std::string>() : i.at("sprite").get<std::string>();
}

/// The sprite's source: a style's sprites come from the shared templates.
fs::path artOf(std::string sprite) {
    const std::string style = "${style}_";
    if (sprite.rfind(style, 0) == 0)
        return kRoot / "assets" / "styles" / "sprites" / (sprite.substr(style.size()) + ".svg");
    return kRoot / "assets" / "sprites" / (sprite + ".svg");
}

/// The direction of the sprite's glyph: +1 a closed triangle pointing right, -1 pointing left,
/// 0 no such triangle. A sprite with any other white stroke or shape drawn over its disc does not
/// count as carrying just the one symbol.
int glyphDirection(const fs::path& svg) {
    const std::string text = readAll(svg);
    const std::regex triangle(
        R"(<path d="M\s*([\d.]+)\s+([\d.]+)\s+L\s*([\d.]+)\s+([\d.]+)\s+L\s*([\d.]+)\s+([\d.]+)\s*Z"\s+fill="#ffffff")");
    std::smatch m;
    if (!std::regex_search(text, m, triangle)) return 0;
    double x1 = std::stod(m[1]), x2 = std::stod(m[3]), x3 = std::stod(m[5]);
    // Anything else painted white and opaque (not the soft highlights) is a second symbol.
    const std::regex otherWhite(R"(<path d="[^"]*"[^>]*stroke="#ffffff"(?![^>]*opacity))");
    if (std::regex_search(text, otherWhite)) return 0;
    if (x1 == x3 && x2 > x1) return 1;
    if (x1 == x3 && x2 < x1) return -1;
    return 0;
}

void expectPlace(const json& o, const json& anchor, const json& position, const json& size) {
    const json& r = o.at("rect");
    EXPECT_EQ(r.at("anchor"), anchor);
    EXPECT_EQ(r.at("pivot"), anchor);
    EXPECT_EQ(o.at("position"), position);
    EXPECT_EQ(r.at("size"), size);
}

const std::vector<Button> kOnward = {
    {"FirstMakingScene.json", "Canvas/NextSceneBtn"},
    {"prefabs/RainBowToolScene.json", "ToolStage/Canvas/NextBtn"},
    {"prefabs/RainBowToolScene.json", "RainBOwHandScene/Canvas/NextStretchBtn"},
    {"prefabs/StyleToolScene.json", "${Style}Slimetool/Canvas/NextBtn"},
    {"prefabs/StyleToolScene.json", "${Style}SlimeHand/Canvas/pinkSlimeStretchBtn"},
};

const std::vector<Button> kBackToSelection = {
    {"prefabs/RainBowToolScene.json", "RainBOwStrectchScene/Canvas/SelectionBtn"},
    {"prefabs/StyleToolScene.json", "${Style}SlimeStrectch/Canvas/SelectionBtn"},
};

json load(const std::string& file) {
    json j = json::parse(readAll(kRoot / "scenes" / file));
    // A prefab's root is its own first object.
    if (!j.contains("objects")) j = json{{"objects", json::array({j})}};
    return j;
}

std::string rootName(const json& j) { return j["objects"][0].value("name", ""); }

TEST(GoOnButtons, EveryStageGoesOnWithTheSameTriangleAtTheBottomRight) {
    for (const Button& b : kOnward) {
        SCOPED_TRACE(b.file + " " + b.path);
        json scene = load(b.file);
        bool safe = false;
        std::string path = b.file.rfind("prefabs/", 0) == 0 ? rootName(scene) + "/" + b.path : b.path;
        const json* o = find(scene, path, safe);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(safe) << "inside the safe area";
        expectPlace(*o, json::array({1, 0}), json::array({-40, 40}), json::array({170, 170}));
        EXPECT_EQ(glyphDirection(artOf(spriteOf(*o))), 1) << spriteOf(*o);
    }
}

TEST(GoOnButtons, BackToSelectionIsTheMirroredTriangleAtTheTopLeft) {
    for (const Button& b : kBackToSelection) {
        SCOPED_TRACE(b.file + " " + b.path);
        json scene = load(b.file);
        bool safe = false;
        const json* o = find(scene, rootName(scene) + "/" + b.path, safe);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(safe) << "inside the safe area";
        expectPlace(*o, json::array({0, 1}), json::array({30, -30}), json::array({150, 150}));
        EXPECT_EQ(glyphDirection(artOf(spriteOf(*o))), -1) << spriteOf(*o);
    }
    // Bowl selection's own back button (a smaller one in its corner) carries the same symbol.
    bool safe = false;
    const json selection = load("SelectionScene.json");
    const json* back = find(selection, "Canvas/BackButton", safe);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(glyphDirection(artOf(spriteOf(*back))), -1);
}

TEST(GoOnButtons, TheGlyphCheckTellsTheOldSymbolsApart) {
    const fs::path dir =
        fs::temp_directory_path() / ("go_on_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    auto write = [&](const char* name, const char* body) {
        std::ofstream(dir / name) << "<svg>" << body << "</svg>";
        return dir / name;
    };
    EXPECT_EQ(
        glyphDirection(write("chevron.svg",
                             R"(<path d="M60 42 L94 75 L60 108" fill="none" stroke="#ffffff" stroke-width="18"/>)")),
        0);
    EXPECT_EQ(glyphDirection(write(
                  "arrows.svg",
                  R"(<path d="M70 55 L128 95 L70 135 Z" fill="#ffffff"/><path d="M84 72 L56 95" stroke="#ffffff"/>)")),
              0);
    EXPECT_EQ(
        glyphDirection(write("right.svg", R"(<path d="M70 55 L128 95 L70 135 Z" fill="#ffffff" stroke="#c23f7e"/>)")),
        1);
    EXPECT_EQ(
        glyphDirection(write("left.svg", R"(<path d="M120 55 L62 95 L120 135 Z" fill="#ffffff" stroke="#c23f7e"/>)")),
        -1);
    fs::remove_all(dir);
}

}  // namespace

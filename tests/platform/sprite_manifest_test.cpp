// The sprite manifest's lines are read word by word as a stream of words and numbers reads them:
// what a line holds past its name, width and height decides only the opaque columns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/services/assets.h"

namespace fs = std::filesystem;

namespace {

struct Expected {
    bool defined = false;
    int w = 0, h = 0, left = 0, right = 0;
};

/// The line as `>> name >> w >> h` and then `>> left >> right` take it.
Expected byStream(const std::string& line, std::string& name) {
    Expected e;
    std::istringstream ls(line);
    if (!(ls >> name >> e.w >> e.h)) return {};
    e.defined = true;
    int left = 0, right = 0;
    e.left = 0, e.right = e.w;
    if (ls >> left >> right && left >= 0 && left < right && right <= e.w) e.left = left, e.right = right;
    return e;
}

TEST(SpriteManifest, LinesReadAsWordsAndNumbers) {
    const std::string lines[] = {
        "plain 10 20",
        "columns 100 50 10 90",
        "crlf 30 40 5 25\r",
        "tabs\t7\t8\t1\t6",
        "  leading 3 4",
        "plus +12 +13 +1 +11",
        "signs 20 20 -1 5",
        "plusminus 20 +-5",
        "lonelyplus 20 + 5",
        "exponent 1e5 3",
        "trailing 40x 9",
        "huge 99999999999 3",
        "narrow 10 20 8 4",
        "wide 10 20 0 11",
        "partly 10 20 3",
        "justname",
        "noheight 5",
        "",
        "again 1 2 0 1 extra words",
    };
    fs::path dir = fs::temp_directory_path() / ("slime-manifest-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sprites");
    {
        std::ofstream out(dir / "sprites" / "manifest.txt", std::ios::binary);
        for (const std::string& line : lines) out << line << "\n";
        out << "last 6 7 2 5";  // no line end after it
    }
    platform::Assets assets;
    assets.loadFrom(dir.string(), false);
    int defined = 0;
    for (const std::string& line : lines) {
        std::string name;
        Expected want = byStream(line, name);
        SCOPED_TRACE(line);
        if (!want.defined) continue;
        ++defined;
        const platform::Sprite* s = assets.sprite(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width, want.w);
        EXPECT_EQ(s->height, want.h);
        EXPECT_EQ(s->opaqueLeft, want.left);
        EXPECT_EQ(s->opaqueRight, want.right);
    }
    const platform::Sprite* last = assets.sprite("last");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->opaqueLeft, 2);
    EXPECT_EQ(last->opaqueRight, 5);
    EXPECT_EQ(static_cast<int>(assets.sprites().size()), defined + 1);  // no sprite from a bad line
    fs::remove_all(dir);
}

}  // namespace

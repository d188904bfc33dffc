// The build-time style colouring (tools/style_sprites.cpp), run as the build runs it: a palette
// and the shared templates give one style's SVG sprites, and every mistake stops the build with
// the file and line named.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kStyles = fs::path(SLIME_TEST_DIR) / ".." / "assets" / "styles";

// The tool is looked for in the folder of the game binary, so SLIME_BINARY must point into a build
// that holds both.
fs::path toolPath() { return fs::path(SLIME_BINARY).parent_path() / "style_sprites"; }

// A file that cannot be opened reads as an empty string, so a missing sprite shows up as a failed
// comparison and not as an exception.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StyleSprites : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("style_sprites_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "templates");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The stream is a temporary, closed at the end of its statement, so the whole text is on disk
    // before the tool starts. An existing file is replaced; the folder must already exist, and
    // SetUp makes only "templates".
    fs::path write(const fs::path& rel, const std::string& text) {
        std::ofstream(dir_ / rel, std::ios::binary) << text;
        return dir_ / rel;
    }

    /// Runs the tool; returns its exit status and keeps what it wrote to stderr.
    int run(const fs::path& palette, const fs::path& templates, const fs::path& out) {
        fs::path errFile = dir_ / "stderr.txt";
        std::string cmd = "'" + toolPath().string() + "' '" + palette.string() + "' '" + templates.string() + "' '" +
                          out.string() + "' 2> '" + errFile.string() + "'";
        int status = std::system(cmd.c_str());
        err = readAll(errFile);
        // std::system gives a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256, and WEXITSTATUS turns it back into 1. The -1 for a run that did not exit normally
        // matches none of the codes the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
    std::string err;
};

TEST_F(StyleSprites, FillsColoursAndTheStyleName) {
    write("templates/drop.svg",
          "<svg><g id=\"{style}_drop\" fill=\"{body}\" stroke=\"{edge}\"/>\n<path fill=\"#ffffff\"/></svg>\n");
    // This template uses {body} alone: a palette colour has to be used by some template, not by
    // each one.
    write("templates/tube.svg", "<svg fill=\"{body}\"/>\n");
    // The file's stem, mint, becomes both the {style} text and the prefix of the sprites, so
    // drop.svg comes out as mint_drop.svg.
    fs::path palette = write("mint.palette", "# a comment line\n\n  body   #aabbcc\nedge #102030   # the outline\n");
    ASSERT_EQ(run(palette, dir_ / "templates", dir_ / "out"), 0) << err;
    EXPECT_EQ(readAll(dir_ / "out" / "mint_drop.svg"),
              "<svg><g id=\"mint_drop\" fill=\"#aabbcc\" stroke=\"#102030\"/>\n<path fill=\"#ffffff\"/></svg>\n");
    EXPECT_EQ(readAll(dir_ / "out" / "mint_tube.svg"), "<svg fill=\"#aabbcc\"/>\n");
    EXPECT_EQ(err, "");
}

TEST_F(StyleSprites, MistakesNameTheFileAndLineAndWriteNothing) {
    struct Case {
        const char* palette;
        const char* tmpl;
        const char* message;  // what stderr must hold
    };
    // In the first case {edge} stands after the line break, hence drop.svg:2. An unused colour and
    // a palette without colours concern the whole file, so those messages carry no line number.
    const Case cases[] = {
        {"body #aabbcc\n", "<svg fill=\"{body}\"\n stroke=\"{edge}\"/>",
         "drop.svg:2: the palette has no colour 'edge'"},
        {"body #aabbcc\nedge #000000\n", "<svg fill=\"{body}\"/>", "mint.palette: no template uses the colour 'edge'"},
        {"body #aabbcc\nbody #000000\n", "<svg fill=\"{body}\"/>", "mint.palette:2: 'body' is given twice"},
        {"body #abc\n", "<svg fill=\"{body}\"/>", "mint.palette:1: '#abc' is not a colour written #rrggbb"},
        {"body\n", "<svg fill=\"{body}\"/>", "mint.palette:1: 'body' has no colour"},
        {"body #aabbcc pink\n", "<svg fill=\"{body}\"/>", "mint.palette:1: unexpected 'pink' after the colour"},
        {"bo-dy #aabbcc\n", "<svg/>", "mint.palette:1: 'bo-dy' is not a colour name"},
        {"style #aabbcc\n", "<svg/>", "mint.palette:1: 'style' is the style's own name"},
        {"# only comments\n", "<svg/>", "mint.palette: holds no colours"},
        {"body #aabbcc\n", "<svg fill=\"{body\"/>", "drop.svg:1: '{' must open a {name}"},
        {"body #aabbcc\n", "<svg fill=\"{body}\"/>}", "drop.svg:1: '}' without its '{'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fs::path palette = write("mint.palette", c.palette);
        write("templates/drop.svg", c.tmpl);
        // The cases share one folder, so the output is cleared to make sure that a sprite found
        // below could only come from this run.
        fs::remove_all(dir_ / "out");
        EXPECT_EQ(run(palette, dir_ / "templates", dir_ / "out"), 1);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir_ / "out" / "mint_drop.svg"));
    }
}

TEST_F(StyleSprites, BadArgumentsAreUsageErrors) {
    fs::path palette = write("mint.palette", "body #aabbcc\n");
    EXPECT_EQ(run(palette, dir_ / "no_such_folder", dir_ / "out"), 2);
    EXPECT_NE(err.find("is not a folder"), std::string::npos) << err;
    // An unreadable palette ends with 1, like a mistake inside a file; a bad template folder or an
    // unusable style name ends with 2.
    EXPECT_EQ(run(dir_ / "missing.palette", dir_ / "templates", dir_ / "out"), 1);
    EXPECT_NE(err.find("missing.palette: cannot be read"), std::string::npos) << err;
    EXPECT_EQ(run(write("two-words.palette", "body #aabbcc\n"), dir_ / "templates", dir_ / "out"), 2);
    EXPECT_NE(err.find("'two-words' is not a style name"), std::string::npos) << err;
}

// Every shipped palette colours every shared template, and the build drew each style's sprites.
TEST_F(StyleSprites, ShippedPalettesColourEveryTemplate) {
    std::vector<std::string> templates;
    for (const auto& e : fs::directory_iterator(kStyles / "sprites")) templates.push_back(e.path().stem().string());
    // With no templates the loops below would check nothing and still pass.
    ASSERT_FALSE(templates.empty());
    const std::string manifest = readAll(fs::path(SLIME_ASSETS_DIR) / "sprites" / "manifest.txt");
    for (const char* style : {"pink", "blue"}) {
        SCOPED_TRACE(style);
        EXPECT_EQ(run(kStyles / (std::string(style) + ".palette"), kStyles / "sprites", dir_ / "out"), 0) << err;
        for (const std::string& t : templates) {
            EXPECT_TRUE(fs::exists(dir_ / "out" / (std::string(style) + "_" + t + ".svg"))) << t;
            // The manifest belongs to the built assets, not to the run above. The line break and
            // the space pin down the whole name: for a template named drop, "pink_drop " does not
            // match an entry pink_drops.
            EXPECT_NE(manifest.find("\n" + std::string(style) + "_" + t + " "), std::string::npos) << t;
        }
    }
}

}  // namespace

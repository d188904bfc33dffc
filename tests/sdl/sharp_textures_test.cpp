#ifdef SLIME_HAVE_SDL
// A window with more than 1.1 pixels per pixel of the 1280x720 picture the sprites are rasterised
// for draws the sprites it enlarges from pictures at twice the pixels, where the build made them,
// once the workers have decoded them (the 1x picture shows meanwhile); any other window, a sprite
// without a 2x picture, one drawn at its size or smaller, one not drawn, and a backdrop (over a
// million 1x pixels) keep the 1x one. The game's sizes do not change either way.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"
#include "platform/sdl/image_io.h"
#include "platform/sdl/renderer.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

void picture(const fs::path& file, int w, int h) {
    sdl::Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    sdl::writePng(file.string(), img);
}

class SharpTexturesTest : public ::testing::Test {
protected:
    SharpTexturesTest() {
        dir = fs::temp_directory_path() / ("slime-sharp-" + std::to_string(::getpid()));
        fs::create_directories(dir / "sprites");
        fs::create_directories(dir / "sprites-2x");
        std::ofstream manifest(dir / "sprites" / "manifest.txt");
        for (const char* name : {"both", "plain", "small", "unseen"}) {
            picture(dir / "sprites" / (std::string(name) + ".png"), 8, 6);
            manifest << name << " 8 6\n";
        }
        // The manifest's size is what marks a backdrop; its pictures may stay small here.
        picture(dir / "sprites" / "backdrop.png", 8, 6);
        manifest << "backdrop 1280 782\n";
        // "plain" has no 2x picture
        for (const char* name : {"both", "small", "unseen"})
            picture(dir / "sprites-2x" / (std::string(name) + ".png"), 16, 12);
        picture(dir / "sprites-2x" / "backdrop.png", 16, 12);
        manifest.close();
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": []})";
    }
    ~SharpTexturesTest() override { fs::remove_all(dir); }

    struct Sizes {
        std::pair<int, int> both, plain, backdrop, small, unseen;
        std::pair<int, int> firstBoth;  // after the first frame
    };
    /// The texture sizes a renderer drawing on a `w` x `h` output holds for the sprites: a few
    /// frames' worth, and until "both" is sharp when `sharp` (as long as a busy machine needs).
    Sizes drawnOn(int w, int h, bool sharp) {
        Engine engine(EngineConfig{(dir / "scenes").string(), dir.string(), false});
        engine.trace().setEchoLogs(false);
        // "Small" is drawn at half its size; "Unseen" is named but lies outside the picture (never drawn).
        // A camera of 3.6 units a half-height draws a 1x sprite pixel on a pixel of the 1280x720 picture.
        engine.setActiveScene(loadSceneText(engine, "Shown", R"({"camera": {"orthographicSize": 3.6}, "objects": [
            {"name": "Both", "sprite": "both"}, {"name": "Plain", "sprite": "plain"},
            {"name": "Backdrop", "sprite": "backdrop"},
            {"name": "Small", "sprite": "small", "scale": [0.5, 0.5, 1]},
            {"name": "Unseen", "sprite": "unseen", "position": [500, 500, 0]}]})",
                                            "Shown.json"));
        engine.frame(1.0 / 60);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(surface);
        Sizes got;
        {
            sdl::Renderer renderer(sdlRenderer);
            Overlays overlays;
            const Sprite* both = engine.assets().sprite("both");
            auto frame = [&] {
                engine.frame(1.0 / 60);
                renderer.draw(engine, ViewMapping({static_cast<float>(w), static_cast<float>(h)}, {1280, 720}), {},
                              overlays);
            };
            frame();
            got.firstBoth = renderer.textureSize(both);
            for (int i = 0; i < 20; ++i) {
                SDL_Delay(2);
                frame();
            }
            for (auto t0 = std::chrono::steady_clock::now();
                 sharp && renderer.textureSize(both).first != 16 &&
                 std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20);) {
                SDL_Delay(2);
                frame();
            }
            got.both = renderer.textureSize(both);
            got.plain = renderer.textureSize(engine.assets().sprite("plain"));
            got.backdrop = renderer.textureSize(engine.assets().sprite("backdrop"));
            got.small = renderer.textureSize(engine.assets().sprite("small"));
            got.unseen = renderer.textureSize(engine.assets().sprite("unseen"));
            EXPECT_EQ(both->width, 8) << "the sprite's own size changed";
        }
        SDL_DestroyRenderer(sdlRenderer);
        SDL_FreeSurface(surface);
        return got;
    }

    fs::path dir;
};

TEST_F(SharpTexturesTest, OnlyADenseOutputDrawsWhatItEnlargesFromPicturesAtTwiceThePixels) {
    struct Case {
        int w, h;
        bool sharp;
    };
    const std::pair<int, int> x1{8, 6}, x2{16, 12};
    for (const Case& c : {Case{1280, 720, false}, Case{1408, 792, false}, Case{1920, 1080, true},
                          Case{2560, 1440, true}, Case{2532, 1170, true}, Case{3000, 720, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Sizes got = drawnOn(c.w, c.h, c.sharp);
        EXPECT_EQ(got.firstBoth, x1) << "the first frame draws the 1x picture while the sharp one is decoded";
        EXPECT_EQ(got.both, c.sharp ? x2 : x1);
        EXPECT_EQ(got.plain, x1) << "a sprite without a 2x picture keeps its own";
        EXPECT_EQ(got.backdrop, x1) << "a backdrop stays at 1x";
        EXPECT_EQ(got.small, x1) << "drawn at its size or smaller, a sprite needs no more pixels";
        EXPECT_EQ(got.unseen, x1) << "a sprite held but not drawn keeps the 1x picture";
    }
}

}  // namespace
#endif

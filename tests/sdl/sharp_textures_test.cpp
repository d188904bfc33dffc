#ifdef SLIME_HAVE_SDL
// A window with more than 1.1 pixels per pixel of the 1280x720 picture the sprites are rasterised
// for loads them at twice the pixels, where the build made them; any other window, and a sprite
// without a 2x picture, keeps the 1x one, and so does a backdrop (over a million 1x pixels). The
// game's sizes do not change either way.
#include <gtest/gtest.h>

#include <SDL.h>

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
        for (const char* name : {"both", "plain"}) {
            picture(dir / "sprites" / (std::string(name) + ".png"), 8, 6);
            manifest << name << " 8 6\n";
        }
        // The manifest's size is what marks a backdrop; its pictures may stay small here.
        picture(dir / "sprites" / "backdrop.png", 8, 6);
        manifest << "backdrop 1280 782\n";
        picture(dir / "sprites-2x" / "both.png", 16, 12);  // "plain" has no 2x picture
        picture(dir / "sprites-2x" / "backdrop.png", 16, 12);
        manifest.close();
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": []})";
    }
    ~SharpTexturesTest() override { fs::remove_all(dir); }

    struct Sizes {
        std::pair<int, int> both, plain, backdrop;
    };
    /// The texture sizes a renderer drawing on a `w` x `h` output holds for the two sprites.
    Sizes drawnOn(int w, int h) {
        Engine engine(EngineConfig{(dir / "scenes").string(), dir.string(), false});
        engine.trace().setEchoLogs(false);
        engine.setActiveScene(loadSceneText(engine, "Shown", R"({"objects": [
            {"name": "Both", "sprite": "both"}, {"name": "Plain", "sprite": "plain"},
            {"name": "Backdrop", "sprite": "backdrop"}]})",
                                            "Shown.json"));
        engine.frame(1.0 / 60);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(surface);
        Sizes got;
        {
            sdl::Renderer renderer(sdlRenderer);
            Overlays overlays;
            for (int i = 0; i < 3; ++i) {
                engine.frame(1.0 / 60);
                renderer.draw(engine, ViewMapping({static_cast<float>(w), static_cast<float>(h)}, {1280, 720}), {},
                              overlays);
            }
            got = {renderer.textureSize(engine.assets().sprite("both")),
                   renderer.textureSize(engine.assets().sprite("plain")),
                   renderer.textureSize(engine.assets().sprite("backdrop"))};
            EXPECT_EQ(engine.assets().sprite("both")->width, 8) << "the sprite's own size changed";
        }
        SDL_DestroyRenderer(sdlRenderer);
        SDL_FreeSurface(surface);
        return got;
    }

    fs::path dir;
};

TEST_F(SharpTexturesTest, OnlyADenseOutputDrawsFromPicturesAtTwiceThePixels) {
    struct Case {
        int w, h;
        bool sharp;
    };
    for (const Case& c : {Case{1280, 720, false}, Case{1408, 792, false}, Case{1920, 1080, true},
                          Case{2560, 1440, true}, Case{2532, 1170, true}, Case{3000, 720, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Sizes got = drawnOn(c.w, c.h);
        EXPECT_EQ(got.both, c.sharp ? std::make_pair(16, 12) : std::make_pair(8, 6));
        EXPECT_EQ(got.plain, std::make_pair(8, 6)) << "a sprite without a 2x picture keeps its own";
        EXPECT_EQ(got.backdrop, std::make_pair(8, 6)) << "a backdrop stays at 1x";
    }
}

}  // namespace
#endif

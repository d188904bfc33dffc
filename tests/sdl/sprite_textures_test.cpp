#ifdef SLIME_HAVE_SDL
// Textures follow what the loaded scenes' active objects name: what an inactive part of a scene
// names is not decoded until it shows, and a scene switch lets go of what only the old scene used,
// while what moved to the persistent scene stays.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/engine.h"
#include "platform/scene_loader.h"
#include "platform/sdl/image_io.h"
#include "platform/sdl/renderer.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

class SpriteTexturesTest : public ::testing::Test {
protected:
    SpriteTexturesTest() {
        dir = fs::temp_directory_path() / ("slime-textures-" + std::to_string(::getpid()));
        fs::create_directories(dir / "sprites");
        std::ofstream manifest(dir / "sprites" / "manifest.txt");
        for (const char* name : {"shown", "hidden", "kept", "next"}) {
            sdl::Image img;
            img.width = img.height = 8;
            img.rgba.assign(8 * 8 * 4, 255);
            sdl::writePng((dir / "sprites" / (std::string(name) + ".png")).string(), img);
            manifest << name << " 8 8\n";
        }
        manifest.close();
        engine = std::make_unique<Engine>(EngineConfig{"", dir.string(), false});
        engine->trace().setEchoLogs(false);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_RGB888);
        sdlRenderer = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<sdl::Renderer>(sdlRenderer);
    }
    ~SpriteTexturesTest() override {
        renderer.reset();
        SDL_DestroyRenderer(sdlRenderer);
        SDL_FreeSurface(surface);
        engine.reset();
        fs::remove_all(dir);
    }
    void show(const std::string& name, const std::string& objects) {
        engine->setActiveScene(loadSceneText(*engine, name, "{\"objects\": [" + objects + "]}", name + ".json"));
        engine->frame(1.0 / 60);
    }
    /// A few drawn frames, long enough for the worker to finish what it was given.
    void draw() {
        for (int i = 0; i < 20; ++i) {
            engine->frame(1.0 / 60);
            renderer->draw(*engine, ViewMapping({320, 180}, {1280, 720}), {}, overlays);
            SDL_Delay(2);
        }
    }
    const Sprite* sprite(const char* name) { return engine->assets().sprite(name); }

    fs::path dir;
    std::unique_ptr<Engine> engine;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<sdl::Renderer> renderer;
    Overlays overlays;
};

TEST_F(SpriteTexturesTest, TexturesFollowTheActiveObjectsOfTheLoadedScenes) {
    show("First", R"({"name": "Shown", "sprite": "shown"},
                     {"name": "Hidden", "sprite": "hidden", "active": false},
                     {"name": "Kept", "sprite": "kept", "active": false})");
    draw();
    EXPECT_TRUE(renderer->holdsTexture(sprite("shown")));
    EXPECT_FALSE(renderer->holdsTexture(sprite("hidden"))) << "an inactive object's sprite was decoded";

    GameObject* hidden = engine->findActiveObject("Shown")->scene()->findPath("Hidden");
    ASSERT_NE(hidden, nullptr);
    hidden->setActive(true);
    GameObject* kept = hidden->scene()->findPath("Kept");
    engine->dontDestroyOnLoad(*kept);
    draw();
    EXPECT_TRUE(renderer->holdsTexture(sprite("hidden")));
    EXPECT_FALSE(renderer->holdsTexture(sprite("kept")));  // moved, still inactive

    show("Second", R"({"name": "Next", "sprite": "next"})");
    kept->setActive(true);
    draw();
    EXPECT_TRUE(renderer->holdsTexture(sprite("next")));
    EXPECT_TRUE(renderer->holdsTexture(sprite("kept"))) << "the persistent scene's sprite went with the old scene";
    EXPECT_FALSE(renderer->holdsTexture(sprite("shown")));
    EXPECT_FALSE(renderer->holdsTexture(sprite("hidden")));
}

}  // namespace
#endif  // SLIME_HAVE_SDL

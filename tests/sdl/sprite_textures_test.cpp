/*
 * Builds a throwaway game directory of small PNG sprites and JSON scenes, runs a real engine over
 * it and draws with SDL's software renderer into a surface in memory, so no window is needed. A
 * test puts a scene in place with `show`, lets frames pass with `draw` or `drawUntil`, then asks
 * the renderer which sprites it holds textures for. Sprites are looked up by name in the engine's
 * assets, and the pointer is what the renderer is asked about. A picture can become ready some
 * frames after a scene names it, so the texture checks come after drawing.
 */
#ifdef SLIME_HAVE_SDL
// Textures follow what the loaded scenes' active objects name: what an inactive part of a scene
// names is not decoded until it shows, and a scene switch lets go of what only the old scene used,
// while what moved to the persistent scene stays.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"
#include "platform/sdl/image_io.h"
#include "platform/sdl/renderer.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

class SpriteTexturesTest : public ::testing::Test {
protected:
    SpriteTexturesTest() {
        // The process id keeps test processes that run side by side out of each other's directory.
        // Within one process the tests run in turn, and the destructor frees the name for the
        // next.
        dir = fs::temp_directory_path() / ("slime-textures-" + std::to_string(::getpid()));
        fs::create_directories(dir / "sprites");
        std::ofstream manifest(dir / "sprites" / "manifest.txt");
        for (const char* name : {"shown", "hidden", "kept", "next"}) {
            // A plain white opaque picture: 8 * 8 pixels of 4 bytes are 256 bytes, all 255.
            sdl::Image img;
            img.width = img.height = 8;
            img.rgba.assign(8 * 8 * 4, 255);
            sdl::writePng((dir / "sprites" / (std::string(name) + ".png")).string(), img);
            manifest << name << " 8 8\n";
        }
        // Closed by hand because the engine is built from this directory further down in the same
        // scope, when the last lines could otherwise still sit in the stream's buffer.
        manifest.close();
        fs::create_directories(dir / "scenes");
        // These unnamed streams end with their statement, which flushes and closes each file
        // before the engine starts.
        std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["Upcoming"]})";
        // "Under" is not marked inactive itself; its parent "Off" is what keeps it from showing.
        std::ofstream(dir / "scenes" / "Upcoming.json") << R"({"objects": [
            {"name": "Next", "sprite": "next"},
            {"name": "Off", "active": false, "children": [{"name": "Under", "sprite": "hidden"}]}]})";
        // Well-formed JSON, but "nowhere" has no line in the manifest.
        std::ofstream(dir / "scenes" / "Broken.json") << R"({"objects": [{"name": "X", "sprite": "nowhere"}]})";
        engine = std::make_unique<Engine>(EngineConfig{(dir / "scenes").string(), dir.string(), false});
        engine->trace().setEchoLogs(false);
        // The surface has the size that `draw` gives its view mapping. The other size there, 1280
        // by 720, is exactly four times as large each way, so the shapes match.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_RGB888);
        sdlRenderer = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<sdl::Renderer>(sdlRenderer);
        // The source reads `adShown` through `this` whenever it is asked for panels, so a test can
        // bring the ad up or take it down between frames by setting the flag.
        overlays.addSource([this](Engine&, std::vector<OverlayPanel>& out) {
            if (!adShown) return;
            OverlayPanel ad;
            ad.kind = OverlayPanel::Kind::FullScreen;
            out.push_back(ad);
        });
    }
    ~SpriteTexturesTest() override {
        // Reset by hand, before the SDL renderer it was built on is destroyed; left to the
        // members' own destruction it would go after this body, too late. The surface outlives the
        // renderer that draws into it, and the engine goes before its files.
        renderer.reset();
        SDL_DestroyRenderer(sdlRenderer);
        SDL_FreeSurface(surface);
        engine.reset();
        fs::remove_all(dir);
    }
    // `objects` is the inside of a JSON array, without the brackets. The engine runs one frame,
    // but the renderer does not draw, so a test has to draw before it looks at textures.
    void show(const std::string& name, const std::string& objects) {
        engine->setActiveScene(loadSceneText(*engine, name, "{\"objects\": [" + objects + "]}", name + ".json"));
        engine->frame(1.0 / 60);
    }
    /// A few drawn frames, long enough for the worker to finish what it was given.
    void draw() {
        // Twenty rounds move the game on by 20/60, a third of a second, and take at least 40 ms of
        // real time through the delays. The real time is what a worker thread needs.
        for (int i = 0; i < 20; ++i) {
            engine->frame(1.0 / 60);
            overlays.update(*engine, ViewMapping({320, 180}, {1280, 720}).viewRect());
            renderer->draw(*engine, ViewMapping({320, 180}, {1280, 720}), {}, overlays);
            SDL_Delay(2);
        }
    }
    /// Draws until `done` holds, for as long as a machine busy with other tests may need.
    template <class Done>
    bool drawUntil(Done done) {
        // The condition is tested before each batch of frames, so nothing is drawn if it already
        // holds, and once more after the time limit so that success in the last batch still
        // counts.
        for (auto t0 = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20);) {
            if (done()) return true;
            draw();
        }
        return done();
    }
    const Sprite* sprite(const char* name) { return engine->assets().sprite(name); }

    fs::path dir;
    std::unique_ptr<Engine> engine;
    // Plain SDL pointers with no owner of their own: the destructor frees them.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<sdl::Renderer> renderer;
    Overlays overlays;
    bool adShown = false;  // a full-screen ad covers the game
};

TEST_F(SpriteTexturesTest, TexturesFollowTheActiveObjectsOfTheLoadedScenes) {
    show("First", R"({"name": "Shown", "sprite": "shown"},
                     {"name": "Hidden", "sprite": "hidden", "active": false},
                     {"name": "Kept", "sprite": "kept", "active": false})");
    draw();
    EXPECT_TRUE(renderer->holdsTexture(sprite("shown")));
    EXPECT_FALSE(renderer->holdsTexture(sprite("hidden"))) << "an inactive object's sprite was decoded";

    // The inactive object is reached by its path in the scene of an active one. The assert ends
    // the test before a null pointer would be used.
    GameObject* hidden = engine->findActiveObject("Shown")->scene()->findPath("Hidden");
    ASSERT_NE(hidden, nullptr);
    hidden->setActive(true);
    GameObject* kept = hidden->scene()->findPath("Kept");
    engine->dontDestroyOnLoad(*kept);
    draw();
    EXPECT_TRUE(renderer->holdsTexture(sprite("hidden")));
    EXPECT_FALSE(renderer->holdsTexture(sprite("kept")));  // moved, still inactive

    // `kept` can be used after this switch because its object has left the first scene; `hidden`
    // stayed behind and is not touched again.
    show("Second", R"({"name": "Next", "sprite": "next"})");
    kept->setActive(true);
    draw();
    EXPECT_TRUE(renderer->holdsTexture(sprite("next")));
    EXPECT_TRUE(renderer->holdsTexture(sprite("kept"))) << "the persistent scene's sprite went with the old scene";
    EXPECT_FALSE(renderer->holdsTexture(sprite("shown")));
    EXPECT_FALSE(renderer->holdsTexture(sprite("hidden")));
}

TEST_F(SpriteTexturesTest, AScenesSwitchUnderAFullScreenAdLetsGoOfTheOldScene) {
    // "shown" is named by both scenes of this test, "hidden" by the first alone and "next" by the
    // second alone, so each stands for one outcome of the switch: stay, go, arrive.
    show("First", R"({"name": "Shown", "sprite": "shown"}, {"name": "Hidden", "sprite": "hidden"})");
    draw();
    ASSERT_TRUE(renderer->holdsTexture(sprite("shown")));
    adShown = true;
    show("Second", R"({"name": "Shown", "sprite": "shown"}, {"name": "Next", "sprite": "next"})");
    // Waits for the new picture rather than a fixed number of frames; once it is there, the old
    // one has to be gone as well.
    EXPECT_TRUE(drawUntil([&] { return renderer->holdsTexture(sprite("next")); }))
        << "the next scene's pictures are made ready under the ad";
    EXPECT_FALSE(renderer->holdsTexture(sprite("hidden"))) << "the old scene's picture stayed under the ad";
    EXPECT_TRUE(renderer->holdsTexture(sprite("shown"))) << "a sprite both scenes name was dropped";
    adShown = false;
    draw();
    EXPECT_TRUE(renderer->holdsTexture(sprite("next")));
}

TEST_F(SpriteTexturesTest, TheSceneBeingPreparedHasItsShownPicturesReadyBeforeItLoads) {
    show("Loading", R"({"name": "Bar", "sprite": "shown"})");
    // Taken before the preparation, so the later comparison covers both that call and all the
    // frames drawn while the picture is made ready.
    std::size_t traced = engine->trace().lineCount();
    engine->prepareScene("Upcoming");
    EXPECT_EQ(engine->preparedSceneSprites(), std::vector<const Sprite*>{sprite("next")})
        << "only what an object active on load names, not what lies under an inactive parent";
    EXPECT_TRUE(drawUntil([&] { return renderer->holdsTexture(sprite("next")); }));
    EXPECT_TRUE(renderer->holdsTexture(sprite("shown")));
    EXPECT_FALSE(renderer->holdsTexture(sprite("hidden")));
    EXPECT_EQ(engine->activeScene()->name(), "Loading");
    EXPECT_EQ(engine->trace().lineCount(), traced) << "getting ready changed something in the game";

    engine->loadSceneNow("Upcoming");
    EXPECT_TRUE(engine->preparedSceneSprites().empty()) << "a load forgets the prepared scene";
    draw();
    EXPECT_TRUE(renderer->holdsTexture(sprite("next")));
    // "Loading" was the only scene to name this sprite, so its texture goes once "Upcoming" has
    // taken over.
    EXPECT_FALSE(renderer->holdsTexture(sprite("shown")));

    // Broken scene data gets nothing ready and leaves the error to the load.
    engine->prepareScene("Broken");
    // The file exists here but names an unknown sprite, while "Missing" below has no file at all.
    // Both must end with an empty list and no exception, and the last draw must cope with that.
    EXPECT_TRUE(engine->preparedSceneSprites().empty());
    engine->prepareScene("Missing");
    EXPECT_TRUE(engine->preparedSceneSprites().empty());
    draw();
}

}  // namespace
#endif  // SLIME_HAVE_SDL

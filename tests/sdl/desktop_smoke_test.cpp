/*
 * Tests the desktop build at two levels, and compiles to nothing when SLIME_HAVE_SDL is undefined.
 * The process tests write their inputs to a temporary folder, start the binary through the shell,
 * then judge it by exit code, captured output, trace and PNG files. The in-process tests push
 * synthetic events into SDL's queue, and frames() carries them through the backend into the
 * session and on to the picture. Results are then read from engine state, trace lines or captured
 * pixels. Session and backend are shared within one test only, and the backend must be detached
 * before the session goes.
 */
#ifdef SLIME_HAVE_SDL
// The desktop backend end to end, on SDL's offscreen display: the game binary plays the
// routing in a window and leaves a screenshot of every scene; in process, real SDL mouse, key
// and window events reach the game at two window sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include "app/session.h"
#include "platform/sdl/desktop_backend.h"
#include "platform/sdl/image_io.h"

namespace {

namespace fs = std::filesystem;

/// Distinct colours in an image (a blank or single-colour picture has one or two).
std::size_t colours(const platform::sdl::Image& img) {
    // Packs red, green and blue into one 24-bit key and leaves alpha out, so pixels differing only
    // in alpha count once. For example (1, 2, 3) becomes 1 + 512 + 196608 = 197121. An empty image
    // gives 0.
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        seen.insert(img.rgba[i] | (img.rgba[i + 1] << 8) | (std::uint32_t(img.rgba[i + 2]) << 16));
    return seen.size();
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DesktopSmoke : public ::testing::Test {
protected:
    // The process id and test name keep tests running in parallel out of each other's folder.
    // Removing the folder first matters because process ids are reused, and an old screenshot or
    // trace could otherwise satisfy a check.
    DesktopSmoke() {
        dir = fs::temp_directory_path() / ("slime-desktop-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~DesktopSmoke() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(DesktopSmoke, TheRoutingPlaysInAWindowAndEverySceneLeavesAScreenshot) {
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the binary is started to read it.
    std::ofstream(dir / "routing.play") << "until \"scene MainMenu\" within 30\n"
                                           "wait 1.2\n"
                                           "tap PlayButton\n"
                                           "until \"scene LoadingMenu\" within 5\n"
                                           "until \"scene SelectionScene\" within 15\n"
                                           "wait 1.2\n";
    fs::path shots = dir / "shots";
    // The variables set through env reach only the child process. The quotes keep paths with
    // spaces whole, and 2>&1 comes after the redirection so that errors land in out.txt too, which
    // is printed if the run fails.
    std::string cmd = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(SLIME_BINARY) +
                      "' --play '" + (dir / "routing.play").string() + "' --speed 4 --screenshot '" + shots.string() +
                      "' --trace '" + (dir / "trace.txt").string() + "' --stats > '" + (dir / "out.txt").string() +
                      "' 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_EQ(rc, 0) << readFile(dir / "out.txt");
    std::string trace = readFile(dir / "trace.txt");
    EXPECT_NE(trace.find("scene SelectionScene"), std::string::npos);  // the tap on Play went through
    EXPECT_NE(readFile(dir / "out.txt").find("frames drawn"), std::string::npos);

    const char* expected[] = {"01-FirstScene.png", "02-MainMenu.png", "03-LoadingMenu.png", "04-SelectionScene.png"};
    // File sizes stand in for a pixel comparison: files of different sizes cannot be the same
    // picture, and the set merges equal ones. One scene saved under two names would leave fewer
    // than four entries.
    std::set<std::size_t> sizes;
    for (const char* name : expected) {
        SCOPED_TRACE(name);
        platform::sdl::Image img = platform::sdl::loadPng((shots / name).string());
        ASSERT_TRUE(img);
        EXPECT_EQ(img.width, 1280);
        EXPECT_EQ(img.height, 720);
        EXPECT_GT(colours(img), 50u);  // pictures, not a cleared screen
        sizes.insert(fs::file_size(shots / name));
    }
    EXPECT_EQ(sizes.size(), 4u);  // four different pictures
}

TEST_F(DesktopSmoke, WithoutADisplayItSaysSoAndExitsNonZero) {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + std::string(SLIME_BINARY) + "' > '" +
                      (dir / "out.txt").string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code itself: on Linux an exit code of 3
    // arrives as 768. WEXITSTATUS is meaningful only once WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 3);
    std::string out = readFile(dir / "out.txt");
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    // The message has to be exactly one line, so extra log output fails here even when both
    // phrases are present.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

class DesktopEvents : public ::testing::Test {
protected:
    // The driver variables are set before the backend is created because SDL reads them when it
    // starts its video and audio. A constructor cannot end a test with a fatal assertion, so a
    // failed create leaves backend null and each test asserts it first.
    DesktopEvents() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        app::SessionOptions so;
        so.echoLogs = false;
        so.loadSamples = true;
        session = std::make_unique<app::Session>(so);
        std::string why;
        backend = platform::sdl::DesktopBackend::create({}, &why);
        if (!backend) return;
        backend->attach(session->engine());
    }
    // The order matters: the backend detaches while the engine it was attached to still exists,
    // then is destroyed, and the session that owns the engine goes last.
    ~DesktopEvents() override {
        if (backend) backend->detach();
        backend.reset();
        session.reset();
    }
    platform::Engine& engine() { return session->engine(); }
    // Events are polled before the step, so an event pushed just before frames(1) is seen by the
    // game in that same frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            backend->pollEvents();
            session->step();
            backend->draw();
            backend->present();
        }
    }
    // Matches a substring in any line kept since the last clearLines(), so an older line can
    // answer for a newer event unless the trace is cleared first.
    bool traced(const std::string& text) {
        for (auto& l : engine().trace().lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // The position is in window pixels, bars included, and loses its fraction here. A which of 0
    // marks a real mouse; SDL uses a special id for mouse events made from touches.
    void mouse(Uint32 type, platform::Vec2 windowPx) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.windowID = SDL_GetWindowID(backend->window());
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = static_cast<int>(windowPx.x);
        ev.button.y = static_cast<int>(windowPx.y);
        ev.button.which = 0;
        SDL_PushEvent(&ev);
    }
    // Only the notification is queued; the window itself is neither minimised nor unfocused.
    void window(Uint8 event) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = SDL_GetWindowID(backend->window());
        ev.window.event = event;
        SDL_PushEvent(&ev);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = k;
        SDL_PushEvent(&ev);
    }
    std::unique_ptr<app::Session> session;
    std::unique_ptr<platform::sdl::DesktopBackend> backend;
};

TEST_F(DesktopEvents, AMouseClickOnPlayStartsTheRouteAtTwoWindowSizes) {
    ASSERT_TRUE(backend) << "no offscreen display";
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1280, 720}, Size{1000, 900}}) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        SDL_SetWindowSize(backend->window(), size.w, size.h);
        // Both sizes share one session. Without clearing, the LoadingMenu line from the first size
        // would pass the second without a click.
        engine().trace().clearLines();
        engine().loadSceneNow("MainMenu");
        frames(3);
        platform::ViewMapping view = backend->view();
        // The picture fills the window's width at both sizes, so bars can only lie above and
        // below, which is why the checks look at min.y alone.
        ASSERT_NEAR(view.viewRect().max.x - view.viewRect().min.x, static_cast<float>(size.w), 1.0f);

        // A click on a bar reaches nothing.
        if (view.viewRect().min.y > 10) {
            mouse(SDL_MOUSEBUTTONDOWN, {static_cast<float>(size.w) / 2, view.viewRect().min.y / 2});
            frames(1);
            EXPECT_FALSE(engine().input().pointerHeld());
            mouse(SDL_MOUSEBUTTONUP, {static_cast<float>(size.w) / 2, view.viewRect().min.y / 2});
            frames(1);
        }

        platform::GameObject* play = engine().findActiveObject("PlayButton");
        ASSERT_NE(play, nullptr);
        platform::Vec2 at = view.screenToWindow(engine().uiScreenRect(*play).center());
        mouse(SDL_MOUSEBUTTONDOWN, at);
        frames(1);
        EXPECT_TRUE(engine().input().pointerHeld());
        // Checks the way back: the click went from screen to window coordinates, and the game must
        // see the screen point again. The 2-pixel tolerance allows for the cut to whole window
        // pixels.
        EXPECT_NEAR(engine().input().pointerPosition().x, engine().uiScreenRect(*play).center().x, 2.0f);
        mouse(SDL_MOUSEBUTTONUP, at);
        // Stops as soon as the scene is traced; the limit of 120 frames makes a lost click fail
        // instead of looping forever.
        for (int i = 0; i < 120 && !traced("scene LoadingMenu"); ++i) frames(1);
        EXPECT_TRUE(traced("scene LoadingMenu"));

        // What the window shows: the game in the middle, the bars in their own dark colour.
        backend->draw();
        platform::sdl::Image img = backend->capture();
        ASSERT_EQ(img.width, size.w);
        EXPECT_GT(colours(img), 50u);
        if (view.viewRect().min.y > 10) {
            // Row times width plus column, times 4 bytes a pixel. With a 100-pixel bar in a
            // 1000-pixel window, row 50 and column 10 give (50000 + 10) * 4 = 200040; adding 2
            // reaches blue.
            std::size_t barPixel = (static_cast<std::size_t>(view.viewRect().min.y / 2) * img.width + 10) * 4;
            EXPECT_EQ(img.rgba[barPixel], 24);
            EXPECT_EQ(img.rgba[barPixel + 2], 30);
        }
    }
}

TEST_F(DesktopEvents, EscapeIsTheBackKeyAndFocusLossPausesTheGame) {
    ASSERT_TRUE(backend) << "no offscreen display";
    engine().loadSceneNow("SelectionScene");
    frames(2);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    frames(1);
    EXPECT_TRUE(engine().input().backKeyDown());
    key(SDL_KEYUP, SDLK_ESCAPE);
    frames(1);
    EXPECT_FALSE(engine().input().backKeyHeld());

    window(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    EXPECT_TRUE(traced("pause"));
    window(SDL_WINDOWEVENT_MINIMIZED);  // already paused: no second pause
    window(SDL_WINDOWEVENT_RESTORED);
    frames(1);
    EXPECT_FALSE(traced("resume"));  // still without focus
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_TRUE(traced("resume"));
    int pauses = 0;
    for (auto& l : engine().trace().lines())
        if (l.find(" pause") != std::string::npos) ++pauses;
    EXPECT_EQ(pauses, 1);
}

TEST_F(DesktopEvents, AnEscapePressShorterThanAFrameStillCountsOnce) {
    ASSERT_TRUE(backend) << "no offscreen display";
    engine().settings().setInt("Privacy", 1);  // no privacy panel: the back key may open the exit popup
    engine().loadSceneNow("MainMenu");
    frames(3);
    platform::GameObject* popup = engine().activeScene()->findPath("PopupCanvas/ExitPopBg");
    ASSERT_NE(popup, nullptr);
    // The popup must start hidden, or finding it active later would prove nothing about the key.
    ASSERT_FALSE(popup->activeSelf());

    // Down and up both arrive before the next frame polls its events.
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    // One poll takes in both events, so the press has to be remembered for this step although the
    // key is already up. The next frame must then forget it.
    frames(1);
    EXPECT_TRUE(engine().input().backKeyDown());
    EXPECT_TRUE(popup->activeSelf()) << "the quick press was lost";
    frames(1);
    EXPECT_FALSE(engine().input().backKeyDown()) << "one press counted twice";
    EXPECT_FALSE(engine().input().backKeyHeld());
    int opened = 0;
    for (auto& l : engine().trace().lines())
        if (l.find("Exit Button Pressed") != std::string::npos) ++opened;
    EXPECT_EQ(opened, 1);
}

TEST_F(DesktopEvents, ADimShowsTheSceneThroughItAsItsAlphaAsks) {
    ASSERT_TRUE(backend) << "no offscreen display";
    SDL_SetWindowSize(backend->window(), 1280, 720);
    engine().settings().setInt("Privacy", 1);
    engine().loadSceneNow("MainMenu");
    frames(3);
    platform::GameObject* dim = engine().activeScene()->findPath("PopupCanvas/BlackTexture");
    ASSERT_NE(dim, nullptr);
    ASSERT_NEAR(dim->image()->color.a, 160.0f / 255, 1e-4);  // "#000000a0" in the scene data
    // A pixel of the menu's sky, away from every button.
    const std::size_t at = (static_cast<std::size_t>(200) * 1280 + 640) * 4;
    backend->draw();
    platform::sdl::Image before = backend->capture();
    dim->setActive(true);
    frames(1);
    backend->draw();
    platform::sdl::Image after = backend->capture();
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    int sum = before.rgba[at] + before.rgba[at + 1] + before.rgba[at + 2];
    // A sum above 150 means over 50 a channel on average. The dim takes away about 63 percent,
    // some 31 levels, well clear of the tolerance of 3 below.
    ASSERT_GT(sum, 150) << "the pixel under the dim is too dark to tell";
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        // Blending black at alpha 160/255 leaves the rest of each channel: 200 becomes 200 *
        // 0.3725 = 74.5.
        float expected = before.rgba[at + c] * (1 - 160.0f / 255);
        EXPECT_NEAR(after.rgba[at + c], expected, 3.0f);
    }
}

TEST_F(DesktopEvents, VibrationShakesThePictureBrieflyAndKeepAwakeHoldsOffTheScreenSaver) {
    ASSERT_TRUE(backend) << "no offscreen display";
    engine().loadSceneNow("SelectionScene");
    frames(2);
    EXPECT_EQ(backend->lastShake(), (platform::Vec2{0, 0}));
    engine().device().vibrate();
    frames(1);
    platform::Vec2 s = backend->lastShake();
    // The shake may go in either direction on either axis, so the absolute values are added.
    EXPECT_GT(std::fabs(s.x) + std::fabs(s.y), 0.5f);
    SDL_Delay(400);
    frames(1);
    EXPECT_EQ(backend->lastShake(), (platform::Vec2{0, 0}));

    EXPECT_TRUE(SDL_IsScreenSaverEnabled());  // the game has not asked yet
    engine().device().setKeepAwake(true);
    // No frame runs in between: the request has to reach SDL within the call.
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    engine().device().setKeepAwake(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(DesktopEvents, TheWindowIsTheScreenAndTheSafeAreaKeepsItsShareOfIt) {
    ASSERT_TRUE(backend) << "no offscreen display";
    // A profile's notch: 120 px on the left and 30 at the top of 1280x720.
    backend->detach();
    // Set while detached, so the new area is already in place when attach() runs.
    engine().device().setSafeArea({{120, 0}, {1280, 690}});
    backend->attach(engine());
    engine().loadSceneNow("MainMenu");
    frames(2);
    platform::GameObject* canvas = engine().activeScene()->findPath("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_NEAR(canvas->uiRect()->anchorMin.x, 120.0f / 1280, 1e-5);

    SDL_SetWindowSize(backend->window(), 1760, 800);  // 2.2:1, a wide phone's shape
    frames(2);
    EXPECT_EQ(engine().device().screenSize(), (platform::Vec2{1760, 800}));
    platform::Rect safe = engine().device().safeArea();
    // The margins scale with the window: 120 / 1280 * 1760 = 165, and the top edge 690 / 720 * 800
    // = 766.67 is expected as the whole pixel 767.
    EXPECT_EQ(safe.min, (platform::Vec2{165, 0}));
    EXPECT_EQ(safe.max, (platform::Vec2{1760, 767}));
    EXPECT_NEAR(canvas->uiRect()->anchorMin.x, 165.0f / 1760, 1e-5) << "the fitted panel did not follow";
    EXPECT_NEAR(canvas->uiRect()->anchorMax.y, 767.0f / 800, 1e-5);
    EXPECT_NEAR(backend->view().viewRect().max.x - backend->view().viewRect().min.x, 1760.0f, 0.5f)
        << "no bars at 2.2:1";

    // Going back must give 120 exactly, so repeated resizing between these sizes does not make the
    // left margin drift.
    SDL_SetWindowSize(backend->window(), 1280, 720);
    frames(2);
    EXPECT_EQ(engine().device().safeArea().min, (platform::Vec2{120, 0}));
    EXPECT_NEAR(canvas->uiRect()->anchorMin.x, 120.0f / 1280, 1e-5);
}

}  // namespace
#endif  // SLIME_HAVE_SDL

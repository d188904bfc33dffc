// Every landscape shape from 4:3 to 21:9, and the wide desktop window of 3.2:1: whatever world
// shows is covered by a background, and every control a child can press now lies on screen,
// inside the safe area and clear of every other one. The whole game is played on each screen
// (the shipped play scripts) and checked whenever the game has settled after a wait.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "app/play_script.h"
#include "app/session.h"
#include "platform/core/draw_list.h"
#include "platform/core/scene.h"
#include "platform/services/assets.h"
#ifdef SLIME_HAVE_SDL
#include "platform/sdl/image_io.h"
#endif

namespace {

using platform::DrawItem;
using platform::Engine;
using platform::GameObject;
using platform::Rect;
using platform::Vec2;

struct Shape {
    const char* name;
    Vec2 screen;
    Rect safeArea;  // a phone's notch and its home bar stay out of it
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

const Shape kShapes[] = {
    {"phone 844x390 with a notch", {844, 390}, {{47, 21}, {797, 390}}},
    {"phone 2340x1080 with a notch", {2340, 1080}, {{141, 63}, {2199, 1080}}},
    {"tablet 1024x768 (4:3)", {1024, 768}, {{0, 0}, {1024, 768}}},
    {"desktop window 1280x400 (3.2:1)", {1280, 400}, {{0, 0}, {1280, 400}}},
    {"21:9 2520x1080", {2520, 1080}, {{0, 0}, {2520, 1080}}},
    {"16:9 1280x720", {1280, 720}, {{0, 0}, {1280, 720}}},
};

/// A background reaching the screen's edges, or an opaque panel stretched over the whole screen
/// (the "ad coming" notice).
bool covers(const DrawItem& it, Vec2 screen) {
    if (it.kind != DrawItem::Kind::Image || !it.object || it.color.a < 0.99f) return false;
    GameObject& o = *it.object;
    if (!o.uiRect()) return o.spriteRenderer() && o.spriteRenderer()->extendToScreen;
    if (o.image() && o.image()->extendToScreen) return true;
    const Vec2 c = it.corners[0], d = it.corners[2];
    return c.x <= 0 && c.y <= 0 && d.x >= screen.x && d.y >= screen.y;
}

Rect box(const DrawItem& it) {
    Rect r{it.corners[0], it.corners[0]};
    for (const Vec2& c : it.corners) {
        r.min = {std::min(r.min.x, c.x), std::min(r.min.y, c.y)};
        r.max = {std::max(r.max.x, c.x), std::max(r.max.y, c.y)};
    }
    return r;
}

/// Points of the screen (top-left origin) no background covers: a grid and the edges themselves.
std::vector<Vec2> uncovered(Engine& e) {
    platform::DrawList list;
    list.build(e);
    Vec2 s = e.device().screenSize();
    std::vector<Rect> backgrounds;
    for (const DrawItem& it : list.items())
        if (covers(it, s)) backgrounds.push_back(box(it));
    std::vector<Vec2> out;
    const int n = 24;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            Vec2 p{std::clamp(s.x * i / n, 0.5f, s.x - 0.5f), std::clamp(s.y * j / n, 0.5f, s.y - 0.5f)};
            bool covered = false;
            for (const Rect& r : backgrounds) covered |= r.contains(p);
            if (!covered) out.push_back(p);
        }
    return out;
}

std::string text(Rect r) {
    std::ostringstream os;
    os << "[" << r.min.x << ", " << r.min.y << " .. " << r.max.x << ", " << r.max.y << "]";
    return os.str();
}

/// World pictures drawn wholly outside the camera's 16:9 picture, backgrounds that extend to the
/// screen aside: props waiting to slide in must not be seen beside or above it.
std::vector<std::string> inTheWings(Engine& e) {
    platform::DrawList list;
    list.build(e);
    Vec2 s = e.device().screenSize();
    Rect pic = e.pictureOnScreen();
    pic = {{pic.min.x + 0.5f, s.y - pic.max.y + 0.5f}, {pic.max.x - 0.5f, s.y - pic.min.y - 0.5f}};  // top-left origin
    std::vector<std::string> out;
    for (const DrawItem& it : list.items()) {
        if (it.kind == DrawItem::Kind::Particles || !it.object || it.object->uiRect()) continue;
        if (it.object->spriteRenderer()->extendToScreen) continue;
        Rect b = box(it);
        if (b.max.x <= pic.min.x || b.min.x >= pic.max.x || b.max.y <= pic.min.y || b.min.y >= pic.max.y)
            out.push_back(it.object->path() + " " + text(b));
    }
    return out;
}

bool within(GameObject* hit, GameObject& o) {
    for (GameObject* p = hit; p; p = p->parent())
        if (p == &o) return true;
    return false;
}

/// The buttons a child can press now: shown, ready, standing on the screen (not parked beside
/// it), and the first thing a touch at their centre reaches (not under a dim or a popup).
std::vector<std::pair<GameObject*, Rect>> pressable(Engine& e) {
    std::vector<std::pair<GameObject*, Rect>> out;
    Vec2 s = e.device().screenSize();
    Rect screen{{0, 0}, s};
    for (platform::Scene* scene : {e.activeScene(), &e.persistentScene()})
        scene->forEach([&](GameObject& o) {
            platform::Button* b = o.button();
            if (!b || !b->enabled || !b->interactable || !o.activeInHierarchy() || !o.uiRect()) return true;
            Rect r = e.uiScreenRect(o);
            if (!screen.contains(r.center()) || !within(e.uiHit(r.center()), o)) return true;
            out.push_back({&o, r});
            return true;
        });
    return out;
}

class ScreenShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, BackgroundsCoverTheScreenAndEveryControlIsOnItInsideTheSafeAreaAndApart) {
    const Shape& shape = GetParam();
    for (const char* script : {"all.play", "shell.play"}) {
        SCOPED_TRACE(script);
        app::SessionOptions o;
        o.echoLogs = false;
        o.profile.screen = shape.screen;
        o.profile.safeArea = shape.safeArea;
        o.profile.safeAreaGiven = true;
        app::Session s(o);
        s.start();
        Engine& e = s.engine();
        app::PlayScriptPlayer player(s);
        std::vector<std::string> faults;
        int checks = 0;
        player.afterCommand = [&](const app::PlayCommand& c) {
            if (c.verb != app::Verb::Wait && c.verb != app::Verb::Until) return;
            ++checks;
            std::string at = c.file + ":" + std::to_string(c.line) + " in " + e.activeScene()->name() + ": ";
            if (auto gaps = uncovered(e); !gaps.empty())
                faults.push_back(at + std::to_string(gaps.size()) + " points of the screen show no background, e.g. (" +
                                 std::to_string(gaps[0].x) + ", " + std::to_string(gaps[0].y) + ")");
            for (const std::string& prop : inTheWings(e))
                faults.push_back(at + prop + " is drawn wholly outside the 16:9 picture");
            Rect safe = shape.safeArea;
            safe = {{safe.min.x - 0.5f, safe.min.y - 0.5f}, {safe.max.x + 0.5f, safe.max.y + 0.5f}};
            auto controls = pressable(e);
            for (std::size_t i = 0; i < controls.size(); ++i) {
                auto& [obj, r] = controls[i];
                if (!safe.contains(r.min) || !safe.contains(r.max))
                    faults.push_back(at + obj->path() + " " + text(r) + " leaves the safe area " +
                                     text(shape.safeArea));
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    const Rect& q = controls[j].second;
                    float w = std::min(r.max.x, q.max.x) - std::max(r.min.x, q.min.x);
                    float h = std::min(r.max.y, q.max.y) - std::max(r.min.y, q.min.y);
                    if (w > 0.5f && h > 0.5f)
                        faults.push_back(at + obj->path() + " " + text(r) + " overlaps " + controls[j].first->path() +
                                         " " + text(q));
                }
            }
        };
        player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/" + script));
        EXPECT_GT(checks, 10);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Landscape, ScreenShapes, ::testing::ValuesIn(kShapes));

// The camera's picture and the canvas's reference resolution fit whole, as large as the screen
// allows; the rest of the screen shows more world beside or above and below.
TEST(ScreenShapes, The16By9PictureAndTheCanvasFitWholeOnEveryShape) {
    struct Case {
        Vec2 screen;
        Vec2 halfWorld;  // half the visible world's width and height, camera size 5
        float canvasScale;
    };
    const Case cases[] = {
        {{1280, 720}, {8.8889f, 5}, 1},  // the picture itself
        {{1920, 1080}, {8.8889f, 5}, 1.5f},
        {{844, 390}, {10.8205f, 5}, 0.5417f},     // a 2.16:1 phone: more world at the sides
        {{1280, 400}, {16, 5}, 0.5556f},          // 3.2:1
        {{1024, 768}, {8.8889f, 6.6667f}, 0.8f},  // 4:3: more world above and below
    };
    app::SessionOptions o;
    o.echoLogs = false;
    app::Session s(o);
    Engine& e = s.engine();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        e.device().setScreenSize(c.screen);
        Rect w = e.visibleWorld();
        EXPECT_NEAR(w.max.x, c.halfWorld.x, 1e-3);
        EXPECT_NEAR(-w.min.x, c.halfWorld.x, 1e-3);
        EXPECT_NEAR(w.max.y, c.halfWorld.y, 1e-3);
        EXPECT_NEAR(-w.min.y, c.halfWorld.y, 1e-3);
        EXPECT_NEAR(e.canvasScale(), c.canvasScale, 1e-3);
        Vec2 corner = e.worldToScreen({8.8889f, 5});  // the picture's top right corner
        EXPECT_LE(corner.x, c.screen.x + 0.01f);
        EXPECT_LE(corner.y, c.screen.y + 0.01f);
    }
    // At 16:9 the view is exactly what it always was: 72 pixels a unit, the centre at the middle.
    e.device().setScreenSize({1280, 720});
    EXPECT_EQ(e.worldToScreen({1, 1}).x, 640 + 72);
    EXPECT_EQ(e.worldToScreen({1, 1}).y, 360 + 72);
}

// A background draws as itself at 16:9, and with one strip for each side the screen reaches past.
TEST(ScreenShapes, ABackgroundGrowsStripsOnlyOnTheSidesThatNeedThem) {
    app::SessionOptions o;
    o.echoLogs = false;
    app::Session s(o);
    Engine& e = s.engine();
    e.loadSceneNow("MainMenu");
    struct Case {
        Vec2 screen;
        int pieces;
    };
    for (const Case& c : {Case{{1280, 720}, 1}, Case{{844, 390}, 3}, Case{{1024, 768}, 3}, Case{{1000, 1000}, 3}}) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        e.device().setScreenSize(c.screen);
        platform::DrawList list;
        list.build(e);
        std::vector<Rect> pieces;
        for (const DrawItem& it : list.items())
            if (it.object && it.object->name() == "Background") pieces.push_back(box(it));
        ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces);
        // The picture itself is the 16:9 part, centred, as large as fits.
        float k = std::min(c.screen.x / 1280, c.screen.y / 720);
        EXPECT_NEAR(pieces[0].max.x - pieces[0].min.x, 1280 * k, 0.5f);
        EXPECT_NEAR(pieces[0].max.y - pieces[0].min.y, 720 * k, 0.5f);
        EXPECT_NEAR(pieces[0].center().x, c.screen.x / 2, 0.5f);
        EXPECT_NEAR(pieces[0].center().y, c.screen.y / 2, 0.5f);
    }
}

#ifdef SLIME_HAVE_SDL  // the pictures are read with the desktop backend's PNG reader
// The strips beyond a background repeat its outermost pixels: they must be opaque, or the
// camera's colour would show through them.
TEST(ScreenShapes, EveryBackgroundThatReachesTheScreenEdgesHasOpaqueEdges) {
    app::SessionOptions o;
    o.echoLogs = false;
    app::Session s(o);
    Engine& e = s.engine();
    std::set<const platform::Sprite*> sprites;
    for (const std::string& name : e.buildList()) {
        e.loadSceneNow(name);
        e.activeScene()->forEach([&](GameObject& g) {
            if (auto* sr = g.spriteRenderer(); sr && sr->extendToScreen && sr->sprite) sprites.insert(sr->sprite);
            if (auto* im = g.image(); im && im->extendToScreen && im->sprite) sprites.insert(im->sprite);
            return true;
        });
    }
    // The pink and blue stages share one prefab, filled in per style.
    for (const char* style : {"pink_backdrop", "blue_backdrop"}) sprites.insert(e.assets().sprite(style));
    EXPECT_GE(sprites.size(), 7u);
    for (const platform::Sprite* sp : sprites) {
        ASSERT_NE(sp, nullptr);
        SCOPED_TRACE(sp->name);
        platform::sdl::Image img =
            platform::sdl::loadPng(std::string(SLIME_ASSETS_DIR) + "/sprites/" + sp->name + ".png");
        ASSERT_TRUE(img);
        int seeThrough = 0;
        auto alpha = [&](int x, int y) { return img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3]; };
        for (int x = 0; x < img.width; ++x) seeThrough += (alpha(x, 0) < 250) + (alpha(x, img.height - 1) < 250);
        for (int y = 0; y < img.height; ++y) seeThrough += (alpha(0, y) < 250) + (alpha(img.width - 1, y) < 250);
        EXPECT_EQ(seeThrough, 0);
    }
}
#endif

}  // namespace

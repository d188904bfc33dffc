// World <-> logical screen <-> window pixels, and UI canvas <-> window, for windows of several
// shapes: the game view keeps the screen's shape and sits centred between bars.
#include <gtest/gtest.h>

#include "platform/window/view.h"
#include "support/fixture.h"

namespace {

using platform::Rect;
using platform::Vec2;
using platform::ViewMapping;

struct WindowCase {
    Vec2 window;
    Rect view;  // expected game view in window pixels, top-left origin
};

const WindowCase kWindows[] = {
    {{1280, 720}, {{0, 0}, {1280, 720}}},              // the default window: no bars
    {{1000, 900}, {{0, 168.75f}, {1000, 731.25f}}},    // taller: bars above and below
    {{2000, 800}, {{288.888f, 0}, {1711.111f, 800}}},  // wider: bars left and right
};

void expectNear(Vec2 a, Vec2 b, float tol = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

class ViewMappingTest : public testing_support::EngineFixture {
protected:
    ViewMappingTest() {
        // A camera off the origin with a smaller orthographic size than the default.
        auto& cam = make("Main Camera", {2, 1, -10});
        cam.addCamera().orthographicSize = 4;
        scene->setMainCamera(&cam);
    }
};

TEST_F(ViewMappingTest, GameViewIsLetterboxedAt16By9) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        ViewMapping v(c.window, engine.device().screenSize());
        expectNear(v.viewRect().min, c.view.min);
        expectNear(v.viewRect().max, c.view.max);
        EXPECT_TRUE(v.onView(v.viewRect().center()));
        // The middle of a bar is no part of the game.
        if (c.view.min.y > 0) {
            EXPECT_FALSE(v.onView({c.window.x / 2, c.view.min.y / 2}));
        }
        if (c.view.min.x > 0) {
            EXPECT_FALSE(v.onView({c.view.min.x / 2, c.window.y / 2}));
        }
    }
}

TEST_F(ViewMappingTest, WorldPointsLandOnTheSameSpotOfTheViewAtEveryWindowSize) {
    // Size 4 shows y from -3 to 5 and x from 2 - 7.11 to 2 + 7.11 around the camera at (2, 1).
    const float halfW = 4 * 1280.0f / 720.0f;
    struct Point {
        Vec2 world;
        Vec2 viewFraction;  // where in the view, 0..1 from the top-left
    };
    const Point points[] = {
        {{2, 1}, {0.5f, 0.5f}},
        {{2 + halfW, 5}, {1, 0}},
        {{2 - halfW, -3}, {0, 1}},
        {{2 + halfW / 2, 1 - 2}, {0.75f, 0.75f}},
    };
    for (const WindowCase& c : kWindows) {
        ViewMapping v(c.window, engine.device().screenSize());
        Rect r = v.viewRect();
        for (const Point& p : points) {
            SCOPED_TRACE(testing::Message()
                         << c.window.x << "x" << c.window.y << " world " << p.world.x << "," << p.world.y);
            Vec2 window = v.screenToWindow(engine.worldToScreen(p.world));
            Vec2 expected{r.min.x + (r.max.x - r.min.x) * p.viewFraction.x,
                          r.min.y + (r.max.y - r.min.y) * p.viewFraction.y};
            expectNear(window, expected, 0.05f);
            // And back: a click on that pixel lands on the world point.
            expectNear(engine.screenToWorld(v.windowToScreen(window)), p.world, 0.001f);
        }
    }
}

TEST_F(ViewMappingTest, CanvasElementsKeepTheirAnchorsInTheWindow) {
    // A canvas with a 100x50 element pinned to its top-right corner and one 200 units left of
    // the centre.
    auto& canvas = make("Canvas");
    auto& full = canvas.addUiRect();  // stretched over the whole canvas
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.sizeDelta = {0, 0};
    auto corner = canvas.addChild("Corner");
    auto& cr = corner->addUiRect();
    cr.anchorMin = cr.anchorMax = cr.pivot = {1, 1};
    cr.sizeDelta = {100, 50};
    auto left = canvas.addChild("Left");
    left->addUiRect().sizeDelta = {80, 80};
    left->setLocalPosition({-200, 0, 0});
    ASSERT_FLOAT_EQ(engine.canvasScale(), 1.0f);  // the logical screen is the reference canvas

    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        ViewMapping v(c.window, engine.device().screenSize());
        Rect view = v.viewRect();
        float k = v.scale();
        Rect s = engine.uiScreenRect(*corner);
        Vec2 topLeft = v.screenToWindow({s.min.x, s.max.y}), bottomRight = v.screenToWindow({s.max.x, s.min.y});
        expectNear(topLeft, {view.max.x - 100 * k, view.min.y}, 0.05f);
        expectNear(bottomRight, {view.max.x, view.min.y + 50 * k}, 0.05f);

        Vec2 centre = v.screenToWindow(engine.uiScreenRect(*left).center());
        expectNear(centre, {view.center().x - 200 * k, view.center().y}, 0.05f);
        // The pointer at that pixel is over the element, the UI hit test agrees.
        left->addImage();
        EXPECT_EQ(engine.uiHit(v.windowToScreen(centre)), left.get());
    }
}

}  // namespace

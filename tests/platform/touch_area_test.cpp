// Press areas: a press a little off a small tool's picture still reaches it, a press on another
// picture inside that area reaches that picture, and contacts never see the press area.
#include "platform/core/touch_area.h"

#include "platform/core/game_object.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

struct Counts : Script {
    int presses = 0, contacts = 0;
    bool handlesPointer() const override { return true; }
    void onPointerDown() override { ++presses; }
    void onContactBegin(GameObject&) override { ++contacts; }
};

class TouchAreaTest : public EngineFixture {
protected:
    Counts& collider(const std::string& name, Vec3 pos, Vec2 size, Vec2 touch = {}) {
        GameObject& o = make(name, pos);
        o.addBoxCollider().size = size;
        o.boxCollider()->touch.size = touch;
        o.addBody(BodyType::Dynamic);
        return *o.addScript<Counts>();
    }
    void pressAt(Vec2 world) {
        engine.input().setRawTouch(0, engine.worldToScreen(world), true);
        step();
        engine.input().setRawTouch(0, engine.worldToScreen(world), false);
        step();
    }
};

TEST_F(TouchAreaTest, APressOffTheToolReachesItAndAPictureInsideTheAreaKeepsItsOwnPresses) {
    Counts& tool = collider("Tool", {0, 0, 0}, {0.5f, 0.5f}, {1.5f, 1.5f});
    Counts& bowl = collider("Bowl", {1.0f, 0, 0}, {0.4f, 0.4f});
    Counts& bead = collider("Bead", {0.6f, 0.6f, 0}, {0.2f, 0.2f});
    run(0.1);
    struct Case {
        Vec2 at;
        Counts* reaches;
    };
    const Case cases[] = {
        {{0.1f, 0}, &tool},      // on its picture
        {{0.6f, -0.3f}, &tool},  // off its picture, inside its press area
        {{0.6f, 0.6f}, &bead},   // another picture inside the tool's press area
        {{0.9f, 0}, &bowl},      // past the press area, on the bowl
        {{-0.8f, 0}, nullptr},   // past the press area, on nothing
    };
    for (const Case& c : cases) {
        int before[3] = {tool.presses, bowl.presses, bead.presses};
        pressAt(c.at);
        EXPECT_EQ(tool.presses - before[0], c.reaches == &tool ? 1 : 0) << c.at.x << "," << c.at.y;
        EXPECT_EQ(bowl.presses - before[1], c.reaches == &bowl ? 1 : 0) << c.at.x << "," << c.at.y;
        EXPECT_EQ(bead.presses - before[2], c.reaches == &bead ? 1 : 0) << c.at.x << "," << c.at.y;
    }
    // The tool's press area covers the bowl's and the bead's pictures; its own box touches neither.
    EXPECT_EQ(tool.contacts, 0);
    EXPECT_EQ(bowl.contacts, 0);
    EXPECT_EQ(bead.contacts, 0);
}

TEST_F(TouchAreaTest, AButtonClicksOnAPressAndReleaseInItsPressAreaAndItsBoxIsWhatTheScreenShows) {
    GameObject& canvas = make("Canvas");
    canvas.addUiRect();
    auto button = canvas.addChild("Button");
    button->addUiRect().sizeDelta = {80, 80};
    button->uiRect()->touch = {{100, 100}, {10, 0}};
    int clicks = 0;
    button->addButton().addListener([&] { ++clicks; });
    button->refreshHierarchyState(true);
    step();
    Rect own = engine.uiScreenRect(*button), press = engine.uiPressRect(*button);
    EXPECT_FLOAT_EQ(press.max.x - press.min.x, (own.max.x - own.min.x) * 100 / 80);
    EXPECT_FLOAT_EQ(press.center().x - own.center().x, 10 * engine.canvasScale());
    for (float dx : {0.0f, 55.0f, 62.0f}) {  // on it, off its picture, past its press area
        Vec2 at{own.center().x + dx * engine.canvasScale(), own.center().y};
        int before = clicks;
        engine.input().setRawTouch(0, at, true);
        step();
        engine.input().setRawTouch(0, at, false);
        step();
        EXPECT_EQ(clicks - before, dx < 60 ? 1 : 0) << dx;
    }
    ScreenBox a{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, b{{{10, 0}, {20, 0}, {20, 10}, {10, 10}}};
    EXPECT_FALSE(a.overlaps(b)) << "boxes that share an edge do not overlap";
    EXPECT_TRUE(a.overlaps({{{9, 9}, {19, 9}, {19, 19}, {9, 19}}}));
    EXPECT_FLOAT_EQ(a.shorterSide(), 10);
}

}  // namespace

// The backend-neutral frame: order of world and UI items, the greyed and pulsing buttons, fill,
// and where corners land on the logical screen (top-left origin).
#include "platform/core/draw_list.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

class DrawListTest : public EngineFixture {
protected:
    GameObject& sprite(const std::string& name, int order, Vec3 pos = {}) {
        GameObject& o = make(name, pos);
        o.addSpriteRenderer().sprite = square;
        o.spriteRenderer()->sortingOrder = order;
        return o;
    }
    /// A canvas root with one image child of 200x100 canvas units at the centre.
    GameObject& uiImage(const std::string& name, GameObject* parent = nullptr) {
        if (!canvas) {
            canvas = &make("Canvas");
            canvas->addUiRect();
        }
        auto child = (parent ? parent : canvas)->addChild(name);
        child->addUiRect().sizeDelta = {200, 100};
        child->addImage().sprite = square;
        child->refreshHierarchyState(true);
        return *child;
    }
    std::vector<std::string> order() {
        list.build(engine, 0);
        std::vector<std::string> names;
        for (const DrawItem& it : list.items())
            names.push_back((it.kind == DrawItem::Kind::Particles ? "fx:" : "") + it.object->name());
        return names;
    }
    const DrawItem& item(const std::string& name) {
        for (const DrawItem& it : list.items())
            if (it.object->name() == name && it.kind != DrawItem::Kind::Particles) return it;
        throw std::runtime_error("no item " + name);
    }
    const Sprite* square = engine.assets().defineSprite("square", 100, 100);
    GameObject* canvas = nullptr;
    DrawList list;
};

TEST_F(DrawListTest, WorldGoesBySortingOrderThenSceneOrderAndUiComesAfterInHierarchyOrder) {
    sprite("B", 2);
    sprite("A", 1);
    sprite("A2", 1);
    sprite("Hidden", 0).setActive(false);
    sprite("Clear", 0).spriteRenderer()->color.a = 0;
    GameObject& fx = make("Drops");
    fx.addParticles();
    GameObject& fxOnSprite = sprite("Glass", 1);
    fxOnSprite.addParticles();
    uiImage("Panel");
    uiImage("Button");
    auto kept = engine.persistentScene().createRoot("KeptCanvas");
    kept->addUiRect();
    auto keptImage = kept->addChild("KeptImage");
    keptImage->addUiRect();
    keptImage->addImage();
    kept->refreshHierarchyState(true);

    EXPECT_EQ(order(), (std::vector<std::string>{"A", "A2", "Glass", "fx:Glass", "B", "fx:Drops", "Panel", "Button",
                                                 "KeptImage"}));
    EXPECT_EQ(list.effects().size(), 2u);
    EXPECT_EQ(item("KeptImage").kind, DrawItem::Kind::Solid);
}

// Props parked beside the 16:9 picture (world x within +-8.89, y within +-5 here) stay unseen
// on a wider or taller screen until some part of them enters it; a prop's child goes with it.
TEST_F(DrawListTest, PropsWhollyOutsideThePictureWaitUnseenInTheWings) {
    // A 1x1 unit square at each place; "Child" pictures sit one and a half units right of a parent.
    sprite("In", 0, {0, 0, 0});
    sprite("PartlyIn", 0, {9.2f, 0, 0});  // 8.7 .. 9.7: its left edge is in
    sprite("Out", 0, {10, 0, 0});         // 9.5 .. 10.5
    sprite("Above", 0, {0, 5.8f, 0});     // 5.3 .. 6.3
    sprite("Backdrop", 0, {12, 0, 0}).spriteRenderer()->extendToScreen = true;
    auto addChild = [&](GameObject& parent, const std::string& name, float dx) {
        auto c = parent.addChild(name);
        c->setLocalPosition({dx, 0, 0});
        c->addSpriteRenderer().sprite = square;
        parent.refreshHierarchyState(true);
    };
    addChild(sprite("OutParent", 0, {11, 0, 0}), "OutChild", 1.5f);         // both wholly out
    addChild(sprite("OutParent2", 0, {10, 0, 0}), "ReachingChild", -1.5f);  // the child reaches in
    addChild(sprite("EdgeParent", 0, {8.5f, 0, 0}), "CarriedChild", 1.5f);  // the parent is partly in
    addChild(*engine.activeScene()->createRoot("Holder"), "HeldOut", 10);   // no picture of its own
    struct Case {
        Vec2 screen;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        // At 16:9 the screen is the picture: what is left out lies off screen anyway.
        {{1280, 720}, {"In", "PartlyIn", "Backdrop", "ReachingChild", "EdgeParent", "CarriedChild"}},
        {{844, 390}, {"In", "PartlyIn", "Backdrop", "ReachingChild", "EdgeParent", "CarriedChild"}},
        {{1024, 768}, {"In", "PartlyIn", "Backdrop", "ReachingChild", "EdgeParent", "CarriedChild"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        engine.device().setScreenSize(c.screen);
        std::vector<std::string> drawn;
        for (const std::string& n : order())
            if (n != "Backdrop" || drawn.empty() || drawn.back() != "Backdrop") drawn.push_back(n);  // its strips
        EXPECT_EQ(drawn, c.drawn);
    }
    // The rule itself, on a 100x100 picture: touching an edge from outside is outside.
    const Rect pic{{0, 0}, {100, 100}};
    auto at = [](float x0, float y0, float x1, float y1) {
        return std::vector<Vec2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    EXPECT_FALSE(DrawList::inWings(at(10, 10, 20, 20).data(), pic));
    EXPECT_FALSE(DrawList::inWings(at(95, 10, 120, 20).data(), pic));
    EXPECT_FALSE(DrawList::inWings(at(-50, -50, 150, 150).data(), pic));  // larger than the picture
    EXPECT_TRUE(DrawList::inWings(at(100, 10, 120, 20).data(), pic));
    EXPECT_TRUE(DrawList::inWings(at(-30, 10, -1, 20).data(), pic));
    EXPECT_TRUE(DrawList::inWings(at(10, 101, 20, 130).data(), pic));
}

TEST_F(DrawListTest, SpriteCornersFollowPositionRotationScaleAndMirroring) {
    // 100 px = 1 world unit; the default camera shows 10 units over 720 px: 72 px a unit.
    GameObject& o = sprite("S", 0, {1, 1, 0});
    o.setLocalScale({2, 1, 1});
    list.build(engine, 0);
    const DrawItem& it = item("S");
    const float cx = 640 + 72, cy = 360 - 72;
    EXPECT_NEAR(it.corners[0].x, cx - 72, 1e-3);  // top left
    EXPECT_NEAR(it.corners[0].y, cy - 36, 1e-3);
    EXPECT_NEAR(it.corners[2].x, cx + 72, 1e-3);  // bottom right
    EXPECT_NEAR(it.corners[2].y, cy + 36, 1e-3);

    o.setLocalEulerAngles({0, 0, 90});  // counter-clockwise: the top edge now faces left
    list.build(engine, 0);
    EXPECT_NEAR(item("S").corners[0].x, cx - 36, 1e-3);
    EXPECT_NEAR(item("S").corners[0].y, cy + 72, 1e-3);

    o.setLocalEulerAngles({});
    o.spriteRenderer()->flipX = true;
    list.build(engine, 0);
    EXPECT_NEAR(item("S").corners[0].x, cx + 72, 1e-3);
    EXPECT_NEAR(item("S").corners[1].x, cx - 72, 1e-3);
    EXPECT_LT(item("S").u0, item("S").u1);
}

TEST_F(DrawListTest, ButtonsThatCannotBePressedAreGreyedAndAttentionPulsesWithTheChildren) {
    GameObject& b = uiImage("Btn");
    b.addButton().interactable = false;
    uiImage("Label", &b);
    list.build(engine, 0);
    Color c = item("Btn").color;
    EXPECT_LT(c.r, 0.7f);
    EXPECT_NEAR(c.a, 0.7f, 1e-4);
    EXPECT_EQ(item("Label").color, Color{});

    b.button()->interactable = true;
    b.button()->setAttention(true);
    // At rest at t = 0; at its largest half a period (0.55 s) later.
    list.build(engine, 0);
    float rest = item("Btn").corners[1].x - item("Btn").corners[0].x;
    float restLabel = item("Label").corners[1].x - item("Label").corners[0].x;
    list.build(engine, 0.55);
    float big = item("Btn").corners[1].x - item("Btn").corners[0].x;
    EXPECT_NEAR(big / rest, 1.07f, 1e-3);
    EXPECT_NEAR((item("Label").corners[1].x - item("Label").corners[0].x) / restLabel, 1.07f, 1e-3);
    EXPECT_NEAR(item("Btn").corners[0].x + big / 2, 640, 1e-2);  // about its own centre
}

TEST_F(DrawListTest, FillCutsTheImageAndItsSourceTogether) {
    struct Case {
        FillMethod method;
        float amount;
        DrawItem::Kind kind;
        float width, height, u1, v0;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0.25f, DrawItem::Kind::Image, 50, 100, 0.25f, 0},
        {FillMethod::Vertical, 0.5f, DrawItem::Kind::Image, 200, 50, 1, 0.5f},
        {FillMethod::Radial, 0.5f, DrawItem::Kind::RadialImage, 200, 100, 1, 0},
        {FillMethod::Radial, 1.0f, DrawItem::Kind::Image, 200, 100, 1, 0},
    };
    GameObject& bar = uiImage("Bar");
    for (const Case& k : cases) {
        bar.image()->fillMethod = k.method;
        bar.image()->fillAmount = k.amount;
        list.build(engine, 0);
        const DrawItem& it = item("Bar");
        EXPECT_EQ(it.kind, k.kind);
        EXPECT_NEAR(it.corners[2].x - it.corners[0].x, k.width, 1e-3);
        EXPECT_NEAR(it.corners[2].y - it.corners[0].y, k.height, 1e-3);
        EXPECT_NEAR(it.u1, k.u1, 1e-5);
        EXPECT_NEAR(it.v0, k.v0, 1e-5);
    }
    bar.image()->fillAmount = 0;
    EXPECT_EQ(order(), std::vector<std::string>{});
}

}  // namespace

// Pictures drawn as the scene data asks, without moving any transform: a gesture hint's rounds
// and a picture held between two objects, whose showing part ends at its holders.
#include <gtest/gtest.h>

#include "platform/core/draw_list.h"
#include "platform/core/game_object.h"
#include "platform/core/gesture.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

TEST(GesturePose, PressesCarriesToTheTargetAndComesBackEachRound) {
    Gesture g;
    g.from = {1, -1};
    g.to = {-4, 0};
    g.seconds = 2;
    struct Case {
        double at;
        Vec2 offset;
    };
    // A round: at the tool, at the target in the middle, back at the tool at its end.
    for (Case c : {Case{0, {1, -1}}, Case{1.2, {-4, 0}}, Case{2, {1, -1}}, Case{3.2, {-4, 0}}, Case{40, {1, -1}}}) {
        SCOPED_TRACE(c.at);
        g.shown = c.at;
        Gesture::Pose p = g.pose();
        EXPECT_NEAR(p.offset.x, c.offset.x, 1e-3);
        EXPECT_NEAR(p.offset.y, c.offset.y, 1e-3);
    }
    g.shown = 0.5;  // carrying: pressed a little, fully seen
    EXPECT_LT(g.pose().scale, 0.95f);
    EXPECT_FLOAT_EQ(g.pose().alpha, 1);
    g.shown = 1.7;  // gliding back: fainter
    EXPECT_LT(g.pose().alpha, 0.8f);
}

class HeldPicture : public EngineFixture {
protected:
    HeldPicture() {
        // 400 px wide, showing only from column 100 to 300: 2 world units in the middle.
        Sprite* s = const_cast<Sprite*>(engine.assets().defineSprite("slab", 400, 100));
        s->opaqueLeft = 100;
        s->opaqueRight = 300;
        GameObject& stage = make("Stage");
        left = stage.addChild("Left").get();
        right = stage.addChild("Right").get();
        slab = stage.addChild("Slab").get();
        slab->addSpriteRenderer().sprite = s;
        slab->addHeldPicture() = {"Left", "Right", 0.5f};
        stage.refreshHierarchyState(true);
    }
    /// World x of the slab's showing ends as drawn.
    std::pair<float, float> ends() {
        list.build(engine, 0);
        for (const DrawItem& it : list.items())
            if (it.object == slab) {
                float x0 = engine.screenToWorld({it.corners[0].x, 0}).x,
                      x1 = engine.screenToWorld({it.corners[1].x, 0}).x;
                return {x0 + (x1 - x0) * 0.25f, x0 + (x1 - x0) * 0.75f};
            }
        ADD_FAILURE() << "slab not drawn";
        return {};
    }
    GameObject *left, *right, *slab;
    DrawList list;
};

TEST_F(HeldPicture, ItsShowingEndsSitAtTheHoldersWhereverTheyPull) {
    struct Case {
        float left, right;
    };
    for (Case c : {Case{-3, 3}, Case{-5, 3}, Case{-3, 4.5f}, Case{-1.5f, 1.5f}}) {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.right);
        left->setLocalPosition({c.left, 0, 0});
        right->setLocalPosition({c.right, 0, 0});
        auto [x0, x1] = ends();
        EXPECT_NEAR(x0, c.left + 0.5f, 0.02f);
        EXPECT_NEAR(x1, c.right - 0.5f, 0.02f);
    }
    // The slab's own transform never moved.
    EXPECT_EQ(slab->position().x, 0);
    // Without its holders shown it is drawn as it is: 4 units wide, centred.
    right->setActive(false);
    auto [x0, x1] = ends();
    EXPECT_NEAR(x0, -1, 0.02f);
    EXPECT_NEAR(x1, 1, 0.02f);
}

}  // namespace

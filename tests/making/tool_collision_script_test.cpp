// Bowl contact: which touches log what, and which start a pour chain.
#include "game/making/tool_collision_script.h"
#include "game/making/tool_drags.h"
#include "making_fixture.h"
#include "platform/core/scene.h"

using making_test::at;
using making_test::kSameFrame;

namespace {

class BowlContact : public making_test::MakingScene {
protected:
    void glassReady() { play("until \"" + hintShown() + "\" within 2\nwait 0.05\n"); }
    std::vector<std::string> contactLogs() {
        std::vector<std::string> out;
        for (const std::string& e : eventsOf("log"))
            if (e.rfind("log Here", 0) == 0) out.push_back(e);
        return out;
    }
    std::size_t waterPours() { return times("particles " + at("WaterParticle") + " play").size(); }
    /// A plain object with a collider, built in the running scene.
    platform::GameObject& addBlock(const std::string& name, platform::Vec3 at, const char* tag, bool dynamic) {
        auto o = engine().activeScene()->createRoot(name);
        o->setTag(tag);
        o->setLocalPosition(at);
        o->addBoxCollider().size = {0.5f, 0.5f};
        if (dynamic) o->addBody(platform::BodyType::Dynamic);
        return *o;
    }
};

TEST_F(BowlContact, TouchingAnObjectWithAnotherTagWritesOnlyHere) {
    glassReady();
    addBlock("Crumb", {5.03f, -2.98f, 0}, "Untagged", false);
    run(0.5);
    EXPECT_EQ(contactLogs(), (std::vector<std::string>{"log Here"}));
    EXPECT_EQ(waterPours(), 0u);
    EXPECT_NE(object("WaterGlassOBj").getScript<ToolDrags>(), nullptr) << "still waiting to be dragged";
}

TEST_F(BowlContact, TheGlassOnTheBowlWritesThreeLinesInOrderAndPoursOnce) {
    glassReady();
    play("drag WaterGlassOBj to Bowl in 0.5\n");
    EXPECT_EQ(contactLogs(), (std::vector<std::string>{"log Here", "log Here Coliision", "log Here coliiion done"}));
    auto here = times("log Here"), done = times("log Here coliiion done");
    ASSERT_EQ(here.size(), 1u);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(here[0], done[0], kSameFrame) << "all three in the contact's frame";
    EXPECT_EQ(object("WaterGlassOBj").boxCollider(), nullptr);
    EXPECT_EQ(object("WaterGlassOBj").getScript<ToolDrags>(), nullptr);
    // The glass passes over the bowl again while it pours; with its collider gone nothing is reported.
    run(9);
    EXPECT_EQ(contactLogs().size(), 3u);
    EXPECT_EQ(waterPours(), 1u);
}

TEST_F(BowlContact, AGlassGlidingBackAcrossTheBowlCountsAsATouch) {
    glassReady();
    // In one frame the glass jumps to the far side of the bowl without touching it, then is let go.
    play("press WaterGlassOBj\nmove -6,-2.2\n");
    EXPECT_TRUE(contactLogs().empty());
    play("release\n");
    double released = now();
    run(0.5);
    auto done = times("log Here coliiion done");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_GT(done[0], released) << "on the way back";
    EXPECT_LT(done[0], released + 0.5);
    run(3);
    EXPECT_EQ(waterPours(), 1u);
}

TEST_F(BowlContact, AToolWithAnotherNameTouchingTheBowlStartsNothing) {
    glassReady();
    platform::GameObject& sponge = addBlock("Sponge", {0.3f, -2.3f, 0}, "Untagged", true);
    sponge.addScript<ToolCollisionScript>();
    run(0.5);
    EXPECT_EQ(contactLogs(), (std::vector<std::string>{"log Here", "log Here Coliision"}));
    EXPECT_TRUE(object("HandIndication").activeSelf()) << "the glass's turn goes on";
    EXPECT_EQ(object("WaterGlassOBj").eulerAngles().z, 0.0f);
}

}  // namespace

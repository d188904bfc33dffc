// The tray contact of the decoration tools: the three log lines, the step chosen by the tool's
// name, and nothing but "Here" for any other contact.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "game/palette_decoration/pink_slime_general_script.h"
#include "game/palette_decoration/pink_slime_tool_collision.h"
#include "game/palette_decoration/pink_slime_tool_drag.h"
#include "support/fixture.h"

namespace {

using decor_test::Colour;
using decor_test::DecorScene;

TEST(PinkSlimeToolCollisionTest, TouchingTheSlimeLogsThreeLinesInOrderAndStartsOneStep) {
    DecorScene d;
    double contact = d.dropWhenReady("PinkNailPaint", 2);
    ASSERT_GT(contact, 0);
    std::vector<std::string> logs;
    for (const std::string& l : d.eventsOf("log"))
        if (l.rfind("log Here", 0) == 0) logs.push_back(l);
    EXPECT_EQ(logs, (std::vector<std::string>{"log Here", "log Here Coliision", "log Here coliiion done"}));
    platform::GameObject& t = d.tool("PinkNailPaint");
    d.step();
    // The step took the tool's handler and collider: no second contact, no glide back.
    EXPECT_EQ(t.getScript<PinkSlimeToolDrag>(), nullptr);
    EXPECT_EQ(t.boxCollider(), nullptr);
    d.run(1.5);
    EXPECT_EQ(d.times("sprite " + d.at(d.names.tools + "/PinkNailPaint") + " pink_nailPaintOpen").size(), 1u);
    EXPECT_EQ(d.times("log Here").size(), 1u);
}

TEST(PinkSlimeToolCollisionTest, TouchingAnythingElseOnlyLogsHere) {
    DecorScene d;
    d.play("until \"" + d.hintShown() + "\" within 2\n");
    // The armed nail paint dragged onto the mascara waiting off-screen: each tool logs once.
    platform::Vec3 m = d.tool("Mascara").position();
    d.play("drag PinkNailPaint to " + std::to_string(m.x) + "," + std::to_string(m.y) + " in 1\nwait 0.2\n");
    EXPECT_EQ(d.times("log Here").size(), 2u);
    EXPECT_TRUE(d.times("log Here Coliision").empty());
    EXPECT_NE(d.tool("PinkNailPaint").getScript<PinkSlimeToolDrag>(), nullptr);
}

class ContactByName : public testing_support::EngineFixture {};

TEST_F(ContactByName, AToolWithAnotherNameOnlyWritesTheFirstTwoLines) {
    platform::GameObject& target = make("Slime", {0, 0, 0});
    target.setTag("PinkSlimeToolDrag");
    target.addBoxCollider().size = {2, 2};
    platform::GameObject& sticker = make("Sticker", {5, 0, 0});
    sticker.addBoxCollider().size = {1, 1};
    sticker.addBody(platform::BodyType::Dynamic);
    sticker.addScript<PinkSlimeToolCollision>();
    step();
    sticker.setPosition({0.5f, 0, 0});
    step();
    std::vector<std::string> logs;
    for (const std::string& l : engine.trace().lines())
        if (l.find(" log ") != std::string::npos) logs.push_back(l.substr(l.find(" log ") + 1));
    EXPECT_EQ(logs, (std::vector<std::string>{"log Here", "log Here Coliision"}));
}

}  // namespace

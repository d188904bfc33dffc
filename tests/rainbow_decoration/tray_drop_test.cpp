// A rainbow tray button dragged onto the slime does what its tap does (the kitchen taught a drag):
// its tool comes in. Let go anywhere else, a drag off a button does nothing, as before; a button
// without `clickWhenDroppedOn` in its scene data clicks only when let go on itself.
#include <gtest/gtest.h>

#include "app/play_script.h"
#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "support/trace_reader.h"

namespace {

struct Drop {
    const char* what;
    const char* to;       ///< where the finger lets go
    bool dropTargetKept;  ///< the scene data's drop target left in place
    bool toolComes;
};

TEST(TrayDrop, AButtonDraggedOntoTheSlimeBringsItsToolAsItsTapDoes) {
    const Drop drops[] = {
        {"onto the slime", "ToolStage/Slime", true, true},
        {"onto the empty table beside it", "6,-4.2", true, false},
        {"onto the slime, drop target taken out of the scene data", "ToolStage/Slime", false, false},
    };
    for (const Drop& d : drops) {
        app::Session s(testing_support::quietOptions());
        s.start("RainBowScene");
        platform::Engine& e = s.engine();
        platform::GameObject* button =
            e.activeScene()->findPath("RainBowToolScene/ToolStage/Canvas/LeftPanel/EyeShadowButton");
        ASSERT_NE(button, nullptr);
        if (!d.dropTargetKept) button->button()->clickWhenDroppedOn.clear();
        app::PlayScriptPlayer player(s);
        player.run(
            app::parsePlayScript(std::string("wait 0.5\ndrag EyeShadowButton to ") + d.to + " in 0.5\nwait 0.7\n"));
        const auto& lines = e.trace().lines();
        bool came = testing_support::firstEvent(lines, "log VAlue Counter : 1", 0) > 0;
        EXPECT_EQ(came, d.toolComes) << d.what;
        EXPECT_EQ(
            testing_support::firstEvent(lines, "active RainBowScene/RainBowToolScene/ToolStage/HandForAim 1", 0) > 0,
            d.toolComes)
            << d.what;
        if (d.toolComes) {
            // and the tool, once in, is tapped as before: its chain runs
            player.run(app::parsePlayScript("tap Glitter\nwait 2\n"));
            EXPECT_GT(
                testing_support::firstEvent(
                    lines, "interactable RainBowScene/RainBowToolScene/ToolStage/Canvas/LeftPanel/BasePowderButton 1",
                    0),
                0)
                << d.what;
        }
    }
}

}  // namespace

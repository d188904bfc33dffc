// Bowl selection walked over every bowl of the style list (plays/styles.list): the bowls follow
// it in order, and each pick stores its bowl's place in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/slime_styles.h"
#include "game/settings/setting_popup.h"
#include "game/shell/loading_menu_scene.h"
#include "game/shell/selection_script.h"
#include "game/state/game_manager.h"
#include "shell/shell_test_game.h"

namespace {

using shell_test::Game;

/// "Canvas/BowlPink" for "pink": the bowl of each listed style, in bowl order.
std::vector<std::string> bowls() {
    std::vector<std::string> out;
    for (const std::string& style : app::slimeStyles())
        out.push_back("Canvas/Bowl" + std::string(1, static_cast<char>(std::toupper(style[0]))) + style.substr(1));
    return out;
}

class SelectionTest : public ::testing::Test {
protected:
    SelectionTest() {
        game.session.start("SelectionScene");
        game.play("wait 0.1\n");
        script = platform::findFirstScript<SelectionScript>(game.engine());
    }
    /// The one bowl shown, or -1 when none or several are.
    int shownBowl() {
        int shown = -1, n = 0;
        for (int i = 0; i < last + 1; ++i)
            if (game.object(kBowls[i])->activeInHierarchy()) {
                shown = i;
                ++n;
            }
        return n == 1 ? shown : -1;
    }
    const std::vector<std::string> kBowls = bowls();
    const int last = static_cast<int>(kBowls.size()) - 1;
    Game game;
    SelectionScript* script = nullptr;
};

TEST_F(SelectionTest, TheRainbowBowlShowsFirstWithOnlyItsOwnPickButton) {
    ASSERT_TRUE(script);
    EXPECT_EQ(script->BowlsCounter, 0);
    EXPECT_EQ(shownBowl(), 0);
    EXPECT_FALSE(game.button("Canvas/LeftButton")->interactable);
    EXPECT_TRUE(game.button("Canvas/RightButton")->interactable);
    EXPECT_TRUE(game.button("SettingPopup/SettingButton")->interactable);
    for (int i = 0; i <= last; ++i) EXPECT_EQ(game.object(kBowls[i] + "/PickButton")->activeInHierarchy(), i == 0) << i;
}

TEST_F(SelectionTest, StepsStayWithinTheFirstAndTheLastBowl) {
    script->arrowsGreyAtEnds = false;  // the arrows as first written: both stay pressable
    struct Step {
        const char* press;
        int counter;
    };
    // Right past the last bowl, left past the first, one right again.
    std::vector<Step> steps;
    for (int i = 1; i <= last + 2; ++i) steps.push_back({"RightButton", std::min(i, last)});
    for (int i = last - 1; i >= -2; --i) steps.push_back({"LeftButton", std::max(i, 0)});
    steps.push_back({"RightButton", 1});
    for (const Step& s : steps) {
        game.play(std::string("tap ") + s.press + "\n");
        EXPECT_EQ(script->BowlsCounter, s.counter) << s.press;
        EXPECT_EQ(shownBowl(), s.counter) << s.press;
        for (int i = 0; i <= last; ++i)
            EXPECT_EQ(game.object(kBowls[i] + "/PickButton")->activeInHierarchy(), i == s.counter);
    }
    // Neither step ever disables a button.
    EXPECT_TRUE(game.button("Canvas/LeftButton")->interactable);
    EXPECT_TRUE(game.button("Canvas/RightButton")->interactable);
}

TEST_F(SelectionTest, TheArrowsClickAndTheOneWithNoBowlLeftLooksDisabled) {
    EXPECT_TRUE(script->arrowsGreyAtEnds) << "the scene data turns it on";
    struct Step {
        const char* press;
        int counter;
        bool left, right;  // pressable afterwards
        int clicks;        // a disabled arrow takes no press and makes no click
    };
    // To the last bowl and once more, back to the first and once more.
    std::vector<Step> steps;
    for (int i = 1; i <= last; ++i) steps.push_back({"RightButton", i, true, i < last, 1});
    steps.push_back({"RightButton", last, true, false, 0});
    for (int i = last - 1; i >= 0; --i) steps.push_back({"LeftButton", i, i > 0, true, 1});
    steps.push_back({"LeftButton", 0, false, true, 0});
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.press) + " to " + std::to_string(s.counter));
        std::size_t before = game.mark();
        game.play(std::string("tap ") + s.press + "\n");
        EXPECT_EQ(script->BowlsCounter, s.counter);
        EXPECT_EQ(shownBowl(), s.counter);
        EXPECT_EQ(game.button("Canvas/LeftButton")->interactable, s.left);
        EXPECT_EQ(game.button("Canvas/RightButton")->interactable, s.right);
        EXPECT_EQ(game.count("sound SelectionScene/SoundManager/effectSource click", before), s.clicks);
    }
}

TEST(SelectionPickTest, APickStoresTheStyleLogsItAndRoutesToMakingHalfASecondLater) {
    // The last bowl first: its value is the one furthest from the 0 a fresh game starts with.
    for (int style = static_cast<int>(app::slimeStyles().size()) - 1; style >= 0; --style) {
        SCOPED_TRACE(app::slimeStyles()[static_cast<std::size_t>(style)]);
        Game g;
        g.session.start("SelectionScene");
        g.play("wait 0.1\n");
        for (int i = 0; i < style; ++i) g.play("tap RightButton\n");
        std::size_t before = g.mark();
        g.play("tap PickButton\n");
        std::string logged = "log Game ManaGerValue :" + std::to_string(style);
        double picked = g.timeOf(logged, before);
        ASSERT_GE(picked, 0);
        EXPECT_EQ(g.count("log Game ManaGerValue :", before), 1);
        EXPECT_EQ(GameManager::Instance()->SelectedLevel, style);
        EXPECT_EQ(g.timeOf("interactable SelectionScene/SettingPopup/SettingButton 0", before), picked);
        EXPECT_EQ(g.timeOf("sound SelectionScene/SoundManager/effectSource select", before), picked);
        g.play("wait 0.6\n");
        EXPECT_NEAR(g.timeOf("scene LoadingMenu", before), picked + 0.5, 1e-3);
        EXPECT_EQ(*LoadingMenuScene::sceneName, "FirstMakingScene");
    }
}

TEST_F(SelectionTest, BackGoesStraightToTheMainMenuAtBuildPositionOne) {
    ASSERT_EQ(game.engine().buildList().at(1), "MainMenu");
    std::size_t before = game.mark();
    game.play("tap BackButton\n");
    double pressed = game.timeOf("sound SelectionScene/SoundManager/effectSource click", before);
    ASSERT_GE(pressed, 0);
    // An equal time stamp means no half-second delay as after a pick, and the zero count below
    // rules out the loading screen.
    EXPECT_EQ(game.timeOf("scene MainMenu", before), pressed);
    EXPECT_EQ(game.count("scene LoadingMenu", before), 0);
    EXPECT_EQ(game.engine().time().timeScale(), 1);
    EXPECT_FALSE(GameManager::Instance()->ForUI);
}

TEST_F(SelectionTest, BackWhileThePanelIsOpenUnpausesTheGame) {
    game.play("tap SettingPopup/SettingButton\n");
    ASSERT_EQ(game.engine().time().timeScale(), 0);
    ASSERT_TRUE(GameManager::Instance()->ForUI);
    std::size_t before = game.mark();
    // The panel covers the back arrow; its operation is reached directly, as scene data may bind it.
    auto* panel = platform::findFirstScript<SettingPopup>(game.engine());
    ASSERT_TRUE(panel);
    panel->BackBtnPress();
    EXPECT_EQ(game.engine().time().timeScale(), 1);
    EXPECT_FALSE(GameManager::Instance()->ForUI);
    game.play("wait 0.1\n");
    EXPECT_EQ(game.count("scene MainMenu", before), 1);
    EXPECT_EQ(game.count("scene LoadingMenu", before), 0);
}

}  // namespace

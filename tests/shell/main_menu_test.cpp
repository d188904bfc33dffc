/*
 * Plays the main menu by scripted taps and key presses and judges the result by the objects on
 * show, the stored settings and the engine's trace. The fixture has launched to the menu before a
 * test begins; the gate test builds its own games instead, because the grown-up's answer belongs
 * to the options a session is created from. Many tests take a mark before they act, so that lines
 * from the launch or from earlier steps don't enter their counts.
 */
#include <gtest/gtest.h>

#include "game/shell/loading_menu_scene.h"
#include "game/shell/main_menu.h"
#include "shell/shell_test_game.h"

namespace {

using shell_test::Game;

class MainMenuTest : public ::testing::Test {
protected:
    MainMenuTest() { game.launchToMenu(); }
    // Asks for visibility through all parents. A path that finds nothing also counts as not shown,
    // so paths used in EXPECT_FALSE must match the scene exactly.
    bool shown(const std::string& path) {
        auto* o = game.object(path);
        return o && o->activeInHierarchy();
    }
    Game game;
};

TEST_F(MainMenuTest, StartKeepsTheScreenAwakeAllowsOneFingerAndHidesThePopups) {
    EXPECT_TRUE(game.engine().device().keepAwake());
    EXPECT_FALSE(game.engine().input().multiTouchEnabled());
    EXPECT_TRUE(*MainMenu::ExitIsOk);
    EXPECT_FALSE(shown("PopupCanvas/PrivacyPanel"));
    EXPECT_FALSE(shown("PopupCanvas/ExitPopBg"));
    EXPECT_FALSE(shown("PopupCanvas/BlackTexture"));
    EXPECT_FALSE(shown("SettingPopup/SettingPanel"));
}

TEST_F(MainMenuTest, HoldingTheBackKeyOpensTheExitPopupOnceAndNoClosesIt) {
    // A second of holding spans many frames, so a popup that reacted to the key being down in each
    // of them would log many times.
    game.play("key back down\nwait 1\nkey back up\n");
    EXPECT_EQ(game.count("log Exit Button Pressed"), 1);
    EXPECT_TRUE(shown("PopupCanvas/ExitPopBg"));
    EXPECT_TRUE(shown("PopupCanvas/BlackTexture"));

    std::size_t before = game.mark();
    game.play("tap NoButton\n");
    EXPECT_EQ(game.count("sound MainMenu/ExitPopUp click", before), 1);
    EXPECT_EQ(game.count("sound MainMenu/SoundManager", before), 0) << "the popup clicks on its own source";
    EXPECT_FALSE(shown("PopupCanvas/ExitPopBg"));
    EXPECT_FALSE(shown("PopupCanvas/BlackTexture"));

    game.play("key back\n");
    EXPECT_EQ(game.count("log Exit Button Pressed"), 2) << "closed, the popup opens again";
}

// A panel that must keep the back key quiet while it is open.
struct Blocker {
    const char* name;
    const char* open;   // play lines that open the panel
    const char* close;  // play lines that close it
};

TEST_F(MainMenuTest, PrivacyAndSettingsPanelsKeepTheBackKeyFromOpeningTheExitPopup) {
    const Blocker blockers[] = {
        {"privacy", "tap PrivacyButton\n", "tap OkButton\n"},
        {"settings", "tap SettingPopup/SettingButton\n", "tap CloseButton\n"},
    };
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.name);
        // Both rows run in the same game, and the first leaves a logged press behind, so the
        // counts are compared with this starting value instead of 0.
        int opened = game.count("log Exit Button Pressed");
        game.play(b.open);
        game.play("key back down\nwait 0.5\nkey back up\n");
        EXPECT_EQ(game.count("log Exit Button Pressed"), opened);
        EXPECT_FALSE(shown("PopupCanvas/ExitPopBg"));
        game.play(b.close);
        game.play("key back\n");
        EXPECT_EQ(game.count("log Exit Button Pressed"), opened + 1);
        // Closes the exit popup again, so that the next row starts from the bare menu.
        game.play("tap NoButton\n");
    }
}

TEST_F(MainMenuTest, PrivacyOkStoresTheAnswerAndClicks) {
    game.play("tap PrivacyButton\n");
    EXPECT_TRUE(shown("PopupCanvas/PrivacyPanel"));
    EXPECT_FALSE(*MainMenu::ExitIsOk);
    std::size_t before = game.mark();
    // OK has to do three things: click, store the answer as 1, and give the back key its effect
    // again by setting ExitIsOk.
    game.play("tap OkButton\n");
    EXPECT_EQ(game.count("sound MainMenu/SoundManager/effectSource click", before), 1);
    EXPECT_EQ(game.count("prefs Privacy 1", before), 1);
    EXPECT_EQ(game.engine().settings().getInt("Privacy"), 1);
    EXPECT_FALSE(shown("PopupCanvas/PrivacyPanel"));
    EXPECT_TRUE(*MainMenu::ExitIsOk);
}

TEST_F(MainMenuTest, PlayDisablesSettingsRateAndPrivacyAtOnceAndLeavesHalfASecondLater) {
    std::size_t before = game.mark();
    game.play("tap PlayButton\n");
    // This time is the reference for the checks below. They compare for equality, so the other
    // buttons and the sound must belong to the same moment as the Rate button.
    double clicked = game.timeOf("interactable MainMenu/Canvas/RateButton 0", before);
    ASSERT_GE(clicked, 0);
    EXPECT_EQ(game.timeOf("interactable MainMenu/Canvas/PrivacyButton 0", before), clicked);
    EXPECT_EQ(game.timeOf("interactable MainMenu/SettingPopup/SettingButton 0", before), clicked);
    EXPECT_EQ(game.timeOf("sound MainMenu/SoundManager/effectSource select", before), clicked);
    EXPECT_TRUE(game.button("Canvas/PlayButton")->interactable) << "Play itself stays pressable";

    // Quick presses before the scene leaves: Rate and Privacy are dead, Play again starts nothing new.
    game.play("tap RateButton\ntap PrivacyButton\ntap PlayButton\nwait 1\n");
    EXPECT_EQ(game.count("log iser", before), 0);
    EXPECT_FALSE(shown("PopupCanvas/PrivacyPanel"));
    EXPECT_EQ(game.count("scene LoadingMenu", before), 1);
    // The half second runs from the first press; the further Play press in between must not
    // restart the delay.
    EXPECT_NEAR(game.timeOf("scene LoadingMenu", before), clicked + 0.5, 1e-3);
    EXPECT_EQ(*LoadingMenuScene::sceneName, "SelectionScene");
    // Runs on past the arrival, so that a second scene change left over from the repeated Play
    // press would have time to show in the counts.
    game.play("until \"scene SelectionScene\" within 6\nwait 1\n");
    EXPECT_EQ(game.count("scene SelectionScene", before), 1);
    EXPECT_EQ(game.count("scene LoadingMenu", before), 1);
}

TEST_F(MainMenuTest, RateShowsTheGrownUpGateAndOpensNothingByItself) {
    std::size_t before = game.mark();
    // The two seconds leave room for a store page that would open without an answer; none may.
    game.play("tap RateButton\nwait 2\n");
    EXPECT_EQ(game.count("log iser", before), 1);
    EXPECT_EQ(game.count("sound MainMenu/SoundManager/effectSource click", before), 1);
    EXPECT_EQ(game.count("gate shown market://details?id=" + game.engine().device().packageId(), before), 1);
    EXPECT_EQ(game.count("url ", before), 0);
    EXPECT_TRUE(game.engine().parentalGate().shown());
}

// How the grown-up answers the gate, from the device profile: the store page opens only after a
// right answer; wrong answers lock the gate after the third.
TEST(MainMenuGateTest, TheProfilesGrownUpDecidesWhetherTheStorePageOpens) {
    // One row holds the gate's answer, the number of taps on Rate and the trace counts expected
    // after them.
    struct Case {
        std::string answer;
        int taps, shown, passed, refused, locked, urls;
    };
    // Three wrong answers give three refusals, the last of which locks the gate. A fourth tap
    // still shows the gate, so shown is 4, but no answer is taken and refused stays 3.
    for (const Case& c : {Case{"none", 1, 1, 0, 0, 0, 0}, Case{"pass", 1, 1, 1, 0, 0, 1},
                          Case{"fail", 3, 3, 0, 3, 1, 0}, Case{"fail", 4, 4, 0, 3, 1, 0}}) {
        app::SessionOptions o = shell_test::quietOptions();
        o.profile.parentalGate = c.answer;
        Game game(o);
        game.launchToMenu();
        std::size_t before = game.mark();
        // The wait lets one answer arrive before the next tap.
        for (int i = 0; i < c.taps; ++i) game.play("tap RateButton\nwait 1\n");
        std::string what = c.answer + " x" + std::to_string(c.taps);
        EXPECT_EQ(game.count("gate shown", before), c.shown) << what;
        EXPECT_EQ(game.count("gate passed", before), c.passed) << what;
        EXPECT_EQ(game.count("gate refused", before), c.refused) << what;
        EXPECT_EQ(game.count("gate refused 3 locked 60", before), c.locked) << what;
        EXPECT_EQ(game.count("url market://details?id=com.example.slime", before), c.urls) << what;
        // Counting all urls as well makes sure that nothing but the store page was opened.
        EXPECT_EQ(game.count("url ", before), c.urls) << what;
        if (c.taps == 4) {
            EXPECT_EQ(game.count("gate shown market://details?id=com.example.slime locked", before), 1) << what;
        }
    }
}

TEST_F(MainMenuTest, ExitPopupClicksWithTheSoundSwitchOffAndYesQuits) {
    // Turns the sound off through the settings panel, as a player would, and closes the panel
    // again because it blocks the back key.
    game.play("tap SettingPopup/SettingButton\ntap VolumeSwitch\ntap CloseButton\n");
    ASSERT_EQ(game.engine().settings().getInt("Volume"), 0);
    EXPECT_EQ(game.volume("SoundManager/effectSource"), 0);

    std::size_t before = game.mark();
    game.play("key back\ntap NoButton\n");
    EXPECT_EQ(game.count("sound MainMenu/ExitPopUp click", before), 1);
    EXPECT_EQ(game.volume("ExitPopUp"), 1) << "the sound switch does not reach the popup's source";

    game.play("key back\ntap YesButton\n");
    // The mark was set before the No press, so this total holds one click from No and one from
    // Yes.
    EXPECT_EQ(game.count("sound MainMenu/ExitPopUp click", before), 2);
    EXPECT_EQ(game.count("quit", before), 1);
    EXPECT_TRUE(game.engine().device().quitRequested());
}

// With three jars, two steps reach the last one and two lead back. The button pointing past an end
// is hidden there and must return once there is somewhere to go.
TEST_F(MainMenuTest, TheCupboardOfFinishedSlimesStepsThroughItsThreeJars) {
    std::size_t before = game.mark();
    EXPECT_TRUE(shown("Canvas/Cupboard/CupRainbow"));
    EXPECT_FALSE(shown("Canvas/Cupboard/PreviousButton"));
    game.play("tap NextButton\ntap NextButton\n");
    EXPECT_TRUE(shown("Canvas/Cupboard/CupBlue"));
    EXPECT_FALSE(shown("Canvas/Cupboard/CupRainbow"));
    EXPECT_FALSE(shown("Canvas/Cupboard/NextButton"));
    game.play("tap PreviousButton\ntap PreviousButton\n");
    EXPECT_TRUE(shown("Canvas/Cupboard/CupRainbow"));
    EXPECT_FALSE(shown("Canvas/Cupboard/PreviousButton"));
    EXPECT_TRUE(shown("Canvas/Cupboard/NextButton"));
    // Each of the four taps clicks once, including those that hide the button just pressed.
    EXPECT_EQ(game.count("sound MainMenu/SoundManager/effectSource click", before), 4);
}

}  // namespace

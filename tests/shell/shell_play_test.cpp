// The shipped play script of the shell: launch, menu, settings, privacy, exit popup, and the three
// bowls in turn. Its trace must show the log lines, volumes, settings writes and scene loads at
// their times.
#include <gtest/gtest.h>

#include "shell/shell_test_game.h"

namespace {

/// The loading screen's bar runs five seconds from its first frame, the one after its load.
constexpr double kBar = 5.0 + 1.0 / 60;

// One trace line cut at its first space: "0.000 loop DontDestroyOnLoad/BgSound music" becomes t =
// 0 and what = "loop DontDestroyOnLoad/BgSound music".
struct Line {
    double t;
    std::string what;
};

// The script is played once for the whole suite, and the tests only read what it left behind. A
// test that drove the session or changed the trace would make the others depend on the order they
// run in.
class ShellPlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game = new shell_test::Game();
        game->session.start();
        app::PlayScriptPlayer player(game->session);
        player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/shell.play"));
        for (auto& l : game->lines()) {
            auto space = l.find(' ');
            // stod reads the leading number and stops at the space, so it can be given the whole
            // line.
            trace.push_back({std::stod(l), l.substr(space + 1)});
        }
    }
    static void TearDownTestSuite() {
        delete game;
        game = nullptr;
        trace.clear();
    }
    /// Index of the first line at or after `from` that starts with `what`, or -1.
    static int find(const std::string& what, int from = 0) {
        // `from` must not be negative, since it is cast to an unsigned index; a start past the end
        // simply gives -1.
        for (int i = from; i < static_cast<int>(trace.size()); ++i)
            if (trace[static_cast<std::size_t>(i)].what.compare(0, what.size(), what) == 0) return i;
        return -1;
    }
    // Each search starts one past the last hit, so the indices come out in rising order without
    // repeats. The text is a prefix: "prefs " gathers the writes of all keys.
    static std::vector<int> all(const std::string& what) {
        std::vector<int> out;
        for (int i = find(what); i >= 0; i = find(what, i + 1)) out.push_back(i);
        return out;
    }
    static double at(int i) { return trace[static_cast<std::size_t>(i)].t; }

    static shell_test::Game* game;
    static std::vector<Line> trace;
};
shell_test::Game* ShellPlayTest::game = nullptr;
std::vector<Line> ShellPlayTest::trace;

TEST_F(ShellPlayTest, RunsToTheEndAndQuitsFromTheExitPopup) {
    EXPECT_TRUE(game->engine().device().quitRequested());
    int yes = find("quit");
    ASSERT_GE(yes, 0);
    EXPECT_EQ(trace[static_cast<std::size_t>(yes - 1)].what, "sound MainMenu/ExitPopUp click");
    EXPECT_EQ(all("log Exit Button Pressed").size(), 2u) << "once held, once pressed before leaving";
}

TEST_F(ShellPlayTest, TheFirstMenuWritesTheDefaultsAndLaterScenesPlayTheMusicAtHalf) {
    int menu = find("scene MainMenu");
    ASSERT_GE(menu, 0);
    // The defaults must form one unbroken block: the four writes at first to first + 3, then the
    // music's volume at first + 4.
    int first = find("prefs IsFirstTime 1", menu);
    ASSERT_GE(first, 0);
    EXPECT_EQ(trace[static_cast<std::size_t>(first + 1)].what, "prefs Music 1");
    EXPECT_EQ(trace[static_cast<std::size_t>(first + 2)].what, "prefs Volume 1");
    EXPECT_EQ(trace[static_cast<std::size_t>(first + 3)].what, "prefs Vibration 1");
    EXPECT_EQ(find("volume DontDestroyOnLoad/BgSound 1", menu), first + 4);
    EXPECT_EQ(all("prefs IsFirstTime").size(), 1u);

    // Each switch off and on again, in the order pressed, with its volumes.
    std::vector<std::string> writes;
    for (int i : all("prefs ")) writes.push_back(trace[static_cast<std::size_t>(i)].what);
    std::vector<std::string> wanted = {"prefs IsFirstTime 1", "prefs Music 1",  "prefs Volume 1",
                                       "prefs Vibration 1",   "prefs Volume 0", "prefs Volume 1",
                                       "prefs Music 0",       "prefs Music 1",  "prefs Vibration 0",
                                       "prefs Vibration 1",   "prefs Privacy 1"};
    std::vector<std::string> shell(writes.size());
    // The output is sized for the case where nothing is filtered out, and the erase drops the
    // unused tail: 14 writes, 3 of them starting with "prefs ads.", would leave the 11 wanted.
    auto end = std::copy_if(writes.begin(), writes.end(), shell.begin(),
                            [](const std::string& w) { return w.rfind("prefs ads.", 0) != 0; });
    shell.erase(end, shell.end());
    EXPECT_EQ(shell, wanted);
    int off = find("prefs Volume 0");
    EXPECT_EQ(find("volume MainMenu/SoundManager/effectSource 0", off), off + 1);
    int musicOff = find("prefs Music 0");
    // The text is a prefix that a "BgSound 0.5" line would match too, so the check rests on the
    // index: the volume line must directly follow the write.
    EXPECT_EQ(find("volume DontDestroyOnLoad/BgSound 0", musicOff), musicOff + 1);
    EXPECT_EQ(find("volume DontDestroyOnLoad/BgSound 0.5", musicOff), find("prefs Music 1", musicOff) + 1);
    // Searching from musicOff skips the "prefs Vibration 1" among the first menu's defaults. The
    // single buzz of the run must directly follow the write that turns vibration back on.
    EXPECT_EQ(find("vibrate"), find("prefs Vibration 1", musicOff) + 1);
    EXPECT_EQ(all("vibrate").size(), 1u);
}

TEST_F(ShellPlayTest, PlayLeavesHalfASecondLaterEveryTime) {
    auto plays = all("sound MainMenu/SoundManager/effectSource select");
    ASSERT_EQ(plays.size(), 3u);
    for (int p : plays) {
        int loading = find("scene LoadingMenu", p);
        ASSERT_GE(loading, 0);
        EXPECT_NEAR(at(loading) - at(p), 0.5, 1e-3);
        int selection = find("scene SelectionScene", loading);
        ASSERT_GE(selection, 0);
        // The tolerance of 1 ms is far below a frame of 1/60 s (about 16.7 ms), so a load one
        // frame early or late fails.
        EXPECT_NEAR(at(selection) - at(loading), kBar, 1e-3);
    }
}

TEST_F(ShellPlayTest, EachBowlIsPickedInTurnAndOpensTheMakingScene) {
    int from = 0;
    for (int style = 0; style < 3; ++style) {
        SCOPED_TRACE(style);
        int pick = find("log Game ManaGerValue :", from);
        // The search leaves the number out, so a bowl picked out of turn is found and fails the
        // comparison instead of being skipped.
        ASSERT_GE(pick, 0);
        EXPECT_EQ(trace[static_cast<std::size_t>(pick)].what, "log Game ManaGerValue :" + std::to_string(style));
        // Any scene matches here, so a load of some other scene in between would be caught.
        int loading = find("scene ", pick);
        ASSERT_GE(loading, 0);
        EXPECT_EQ(trace[static_cast<std::size_t>(loading)].what, "scene LoadingMenu");
        EXPECT_NEAR(at(loading) - at(pick), 0.5, 1e-3);
        int making = find("scene ", loading + 1);
        ASSERT_GE(making, 0);
        EXPECT_EQ(trace[static_cast<std::size_t>(making)].what, "scene FirstMakingScene");
        EXPECT_NEAR(at(making) - at(loading), kBar, 1e-3);
        // The next round starts at this making scene; after the third round the same index proves
        // that no fourth pick follows.
        from = making;
    }
    EXPECT_EQ(find("log Game ManaGerValue :", from), -1);
}

TEST_F(ShellPlayTest, HomeFromTheMakingSceneUnpausesAndRoutesAQuarterSecondLater) {
    auto makings = all("scene FirstMakingScene");
    ASSERT_EQ(makings.size(), 3u);
    for (int m : makings) {
        int paused = find("timescale 0", m);
        int home = find("timescale 1", paused);
        ASSERT_GE(home, 0);
        // Home clicks first and unpauses on the very next trace line; the quarter second to the
        // loading screen is counted from the unpausing.
        EXPECT_EQ(trace[static_cast<std::size_t>(home - 1)].what,
                  "sound FirstMakingScene/SoundManager/effectSource click");
        int loading = find("scene ", m + 1);
        EXPECT_EQ(trace[static_cast<std::size_t>(loading)].what, "scene LoadingMenu");
        EXPECT_NEAR(at(loading) - at(home), 0.25, 1e-3);
        int menu = find("scene ", loading + 1);
        EXPECT_EQ(trace[static_cast<std::size_t>(menu)].what, "scene MainMenu");
    }
}

}  // namespace

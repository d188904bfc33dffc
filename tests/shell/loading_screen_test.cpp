/*
 * Runs a whole session from launch and measures when scenes change: the main menu after four
 * seconds, and a scene reached through the loading screen five seconds after that screen begins.
 * The times come from the engine's trace. The fixture has already started the session when a test
 * begins, and the later tests first run on to the menu before asking for another scene.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/session.h"
#include "game/shell/loading_menu_scene.h"
#include "game/shell/routing.h"

namespace {

// A trace line begins with its time, which stod reads before stopping at the text. The first load
// of that name counts; -1 means it never happened.
double sceneTime(app::Session& s, const std::string& name) {
    for (auto& l : s.engine().trace().lines())
        if (l.find(" scene " + name) != std::string::npos) return std::stod(l);
    return -1;
}

class LoadingScreenTest : public ::testing::Test {
protected:
    LoadingScreenTest() : session(quiet()) { session.start(); }
    static app::SessionOptions quiet() {
        app::SessionOptions o;
        o.echoLogs = false;
        // Consent already given: the ad manager opens the menu 4 s after launch, with no form.
        o.profile.consent.stored = "obtained";
        return o;
    }
    app::Session session;
};

TEST_F(LoadingScreenTest, LaunchOpensTheMainMenuAfterFourSecondsAndMarksIt) {
    session.run(4.1);
    EXPECT_NEAR(sceneTime(session, "MainMenu"), 4.0, 1.0 / 60);
    EXPECT_EQ(*LoadingMenuScene::PreviousSceneName, "MainMenu");
}

TEST_F(LoadingScreenTest, ABarThatStartsPartlyFilledStillFillsInExactlyFiveSeconds) {
    session.run(4.1);
    routing::loadThroughLoadingScreen("SelectionScene");
    session.step();  // the load happens at the end of this frame
    ASSERT_EQ(session.engine().activeScene()->name(), "LoadingMenu");
    auto* found = session.engine().activeScene()->findPath("Canvas/FillBar");
    ASSERT_TRUE(found && found->image());
    platform::Ref<platform::GameObject> bar = found->ref();  // empty, not dangling, if the scene went early
    // With 0.6 already filled, a bar growing at a fixed fifth per second would be full after 2
    // seconds (0.4 / 0.2), so this start tells the two behaviours apart.
    bar->image()->fillAmount = 0.6f;
    // The count begins with the frame after the load, hence the one extra frame length.
    double started = session.engine().time().realTime() + session.frameSeconds();
    session.run(4.9);
    ASSERT_TRUE(bar) << "the loading screen left before five seconds";
    EXPECT_LT(bar->image()->fillAmount, 1.0f);
    EXPECT_GT(bar->image()->fillAmount, 0.95f);
    EXPECT_EQ(*LoadingMenuScene::PreviousSceneName, "MainMenu");
    session.run(0.2);
    double loaded = sceneTime(session, "SelectionScene");
    EXPECT_NEAR(loaded - started, 5.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(*LoadingMenuScene::PreviousSceneName, "OtherScene;");
    EXPECT_EQ(*LoadingMenuScene::sceneName, "SelectionScene") << "keeps its last value";
}

TEST_F(LoadingScreenTest, TheSplashAndTheLoadingScreenPrepareTheSceneThatComesNext) {
    auto prepared = [&](const char* sprite) {
        const auto& list = session.engine().preparedSceneSprites();
        // Looks for the very sprite object the assets hand out, not for one of the same name.
        return std::find(list.begin(), list.end(), session.engine().assets().sprite(sprite)) != list.end();
    };
    session.run(1);
    EXPECT_TRUE(prepared("shell_title")) << "the splash does not prepare the main menu";
    session.run(3.1);
    ASSERT_EQ(session.engine().activeScene()->name(), "MainMenu");
    EXPECT_TRUE(session.engine().preparedSceneSprites().empty());
    routing::loadThroughLoadingScreen("SelectionScene");
    session.run(0.5);
    ASSERT_EQ(session.engine().activeScene()->name(), "LoadingMenu");
    EXPECT_TRUE(prepared("shell_selectTitle"));
    EXPECT_FALSE(prepared("shell_title"));
}

}  // namespace

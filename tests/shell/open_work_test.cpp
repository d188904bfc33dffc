/*
 * Loads the scene that holds the three tool stages with different stored levels and checks which
 * stage root is active. Levels 0 to 2 open one stage each, values on either side open none, and
 * the banner is hidden in all of these cases.
 */
#include <gtest/gtest.h>

#include "game/ad_manager/mob_ads_network.h"
#include "game/state/game_manager.h"
#include "shell/shell_test_game.h"

namespace {

using shell_test::Game;

struct Case {
    int level;
    const char* opened;  // nullptr: no stage
};

TEST(OpenWorkTest, TheStoredStyleOpensItsOneStageAndTheBannerIsHidden) {
    const char* const roots[] = {"RainBowToolScene", "PinkToolScene", "BlueToolScene"};
    for (const Case c : {Case{0, "RainBowToolScene"}, Case{1, "PinkToolScene"}, Case{2, "BlueToolScene"},
                         Case{3, nullptr}, Case{-1, nullptr}}) {
        SCOPED_TRACE(c.level);
        Game game;
        game.session.start();  // the first scene brings the ad manager
        ASSERT_TRUE(MobAdsNetwork::instance);
        // Starting from Show means that the Hide found at the end was set after this point.
        MobAdsNetwork::instance->statusOfBanner = BannerStatus::Show;
        // Stored before the load, because the scene chooses its stage as it starts.
        GameManager::Instance()->SelectedLevel = c.level;
        game.engine().loadScene("RainBowScene");
        game.play("wait 0.1\n");
        ASSERT_EQ(game.engine().activeScene()->name(), "RainBowScene");
        for (const char* r : roots) {
            // The null test comes first, as a std::string must not be built from a null pointer.
            bool wanted = c.opened && std::string(c.opened) == r;
            EXPECT_EQ(game.object(r)->activeSelf(), wanted) << r;
        }
        EXPECT_EQ(MobAdsNetwork::instance->statusOfBanner, BannerStatus::Hide);
    }
}

TEST(OpenWorkTest, AFreshGameWithoutAPickOpensTheRainbowStage) {
    Game game;
    game.session.start("RainBowScene");
    game.play("wait 0.1\n");
    EXPECT_TRUE(game.object("RainBowToolScene")->activeSelf());
    EXPECT_FALSE(game.object("PinkToolScene")->activeSelf());
    EXPECT_FALSE(game.object("BlueToolScene")->activeSelf());
}

}  // namespace

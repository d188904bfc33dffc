/*
 * Checks which sounds are requested, on which audio source and how often, by reading the "sound",
 * "loop" and "stop" lines of the trace. Most tests build a sound manager by hand in a bare scene,
 * give it clips and call it directly or through its static helpers. Those helpers go to the
 * manager currently in use, so a manager has to exist first unless silence is the point. The
 * background music is tested in a fully launched game instead, because its holder lives in the
 * persistent scene and has to outlast scene loads.
 */
#include "game/sounds/sound_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "game/sounds/bg_sound_controller.h"
#include "shell/shell_test_game.h"
#include "support/fixture.h"

namespace {

using platform::AudioClip;
using platform::GameObject;

// No manager exists until a test calls manager(); the test of silence without one relies on that.
class SoundManagerTest : public testing_support::EngineFixture {
protected:
    /// A manager like the prefab's: three sources, the two loop sources repeating.
    SoundManager& manager(const std::string& name = "SoundManager") {
        // The name becomes part of the path in the trace, as in "Test/Second/effectSource click",
        // which is how a test tells two managers apart.
        auto& root = make(name);
        auto effect = root.addChild("effectSource");
        auto loop = root.addChild("loopSource");
        auto other = root.addChild("OtherloopSource");
        effect->addAudioSource();
        loop->addAudioSource().loop = true;
        other->addAudioSource().loop = true;
        // No frame is run after this, and tests use the static helpers straight away, so the
        // manager has to be in use as soon as its script is added.
        auto* m = root.addScript<SoundManager>();
        m->effectSource = platform::PartRef<platform::AudioSource>(effect->ref());
        m->loopSource = platform::PartRef<platform::AudioSource>(loop->ref());
        m->OtherloopSource = platform::PartRef<platform::AudioSource>(other->ref());
        return *m;
    }
    const AudioClip* clip(const std::string& name, double seconds = 1.0) {
        return engine.assets().defineClip(name, seconds);
    }
    /// The words of every trace line of `kind`, in order.
    std::vector<std::string> lines(const std::string& kind) {
        std::vector<std::string> out;
        // With kind "loop", the line "0.000 loop X music" matches at index 5, and 5 + 4 + 2 skips
        // the word and both spaces, leaving "X music".
        for (auto& l : engine.trace().lines())
            if (auto p = l.find(" " + kind + " "); p != std::string::npos) out.push_back(l.substr(p + kind.size() + 2));
        return out;
    }
};

TEST_F(SoundManagerTest, ALoopCalledEveryFrameSoundsOnceUntilStoppedThenStartsAfresh) {
    SoundManager& m = manager();
    m.spooninGlass = clip("spoonInGlass", 0.4);
    // At 1/60 s a frame this lasts 1.5 s, more than three lengths of the 0.4 s clip.
    for (int i = 0; i < 90; ++i) {  // longer than the clip: the loop must not restart
        m.PlayLoop(m.spooninGlass);
        step();
    }
    EXPECT_EQ(lines("loop"), (std::vector<std::string>{"Test/SoundManager/loopSource spoonInGlass"}));
    EXPECT_TRUE(m.loopSource->isPlaying());
    m.StopLoop();
    EXPECT_FALSE(m.loopSource->isPlaying());
    // Stopping also takes the clip off the source, and asking for the same clip again must then
    // log a second start.
    EXPECT_EQ(m.loopSource->clip, nullptr);
    EXPECT_EQ(lines("stop"), (std::vector<std::string>{"Test/SoundManager/loopSource"}));
    step();
    m.PlayLoop(m.spooninGlass);
    EXPECT_EQ(lines("loop").size(), 2u) << "after a stop the clip starts from its beginning";
}

TEST_F(SoundManagerTest, TheSecondLoopSourceWorksTheSameWayOnItsOwn) {
    SoundManager& m = manager();
    m.handMovement = clip("handMovement");
    m.PlayOtherLoop(m.handMovement);
    // The repeated request must add no second line, and the first loop source must stay quiet
    // throughout.
    m.PlayOtherLoop(m.handMovement);
    EXPECT_TRUE(m.OtherloopSource->isPlaying());
    EXPECT_FALSE(m.loopSource->isPlaying());
    m.StopOtherLoop();
    EXPECT_FALSE(m.OtherloopSource->isPlaying());
    EXPECT_EQ(lines("loop"), (std::vector<std::string>{"Test/SoundManager/OtherloopSource handMovement"}));
}

TEST_F(SoundManagerTest, TwoEffectsInOneFrameBothSound) {
    SoundManager& m = manager();
    m.watersound = clip("pour");
    m.TaskComplete = clip("taskComplete");
    m.PlayEffect(m.watersound);
    // One request goes to the manager directly and one through the static helper, which is told
    // the clip by member pointer. Both land on the same source without the second replacing the
    // first.
    SoundManager::effect(&SoundManager::TaskComplete);
    EXPECT_EQ(lines("sound"), (std::vector<std::string>{"Test/SoundManager/effectSource pour",
                                                        "Test/SoundManager/effectSource taskComplete"}));
}

TEST_F(SoundManagerTest, CheerUpsReachEveryClipOfTheListAndEachComesWithTheHit) {
    SoundManager& m = manager();
    m.arrayOfCheerUps = {clip("cheer1"), clip("cheer2"), clip("cheer3")};
    m.hitPSEffect = clip("sparkle");
    // With an even pick among three clips, the chance that 60 draws miss a given one is (2/3)^60,
    // about 3 in 10^11, so the test does not fail by bad luck.
    for (int i = 0; i < 60; ++i) m.PlayCherUp();
    auto played = lines("sound");
    ASSERT_EQ(played.size(), 120u);
    std::map<std::string, int> seen;
    // Lines come in pairs, the cheer at the even index and the hit after it, hence 120 lines for
    // 60 calls.
    for (std::size_t i = 0; i < played.size(); i += 2) {
        ++seen[played[i]];
        EXPECT_EQ(played[i + 1], "Test/SoundManager/effectSource sparkle") << i;
    }
    for (const char* c : {"cheer1", "cheer2", "cheer3"})
        EXPECT_GT(seen[std::string("Test/SoundManager/effectSource ") + c], 0) << c;
    // The lookups above insert a missing name with 0, so this count catches unexpected names; the
    // missing ones fail in the loop.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SoundManagerTest, AnEmptyCheerListStillPlaysTheHit) {
    SoundManager& m = manager();
    // arrayOfCheerUps stays empty, so there is nothing to pick from, and the hit must not depend
    // on a pick.
    m.hitPSEffect = clip("sparkle");
    m.PlayCherUp();
    EXPECT_EQ(lines("sound"), (std::vector<std::string>{"Test/SoundManager/effectSource sparkle"}));
}

TEST_F(SoundManagerTest, WithoutAManagerSoundRequestsDoNothing) {
    ASSERT_FALSE(SoundManager::instance);
    SoundManager::effect(&SoundManager::NormalButtonSound);
    SoundManager::loop(&SoundManager::handMovement);
    SoundManager::stopLoop();
    EXPECT_TRUE(lines("sound").empty());
    EXPECT_TRUE(lines("loop").empty());

    // Nor once the scene's manager is gone.
    SoundManager& m = manager();
    // The clip is set so that the silence below comes from the missing manager and not from a null
    // clip.
    m.NormalButtonSound = clip("click");
    m.gameObject().destroy();
    // The destruction is given a frame to take effect before the instance is checked.
    step();
    EXPECT_FALSE(SoundManager::instance);
    SoundManager::effect(&SoundManager::NormalButtonSound);
    EXPECT_TRUE(lines("sound").empty());
}

TEST_F(SoundManagerTest, TheManagerMadeLastIsTheOneInUse) {
    SoundManager& first = manager("First");
    SoundManager& second = manager("Second");
    // Both managers get the same clip, so only the path in the trace shows which one played it.
    first.NormalButtonSound = second.NormalButtonSound = clip("click");
    EXPECT_EQ(SoundManager::instance.get(), &second);
    SoundManager::effect(&SoundManager::NormalButtonSound);
    EXPECT_EQ(lines("sound"), (std::vector<std::string>{"Test/Second/effectSource click"}));
}

TEST_F(SoundManagerTest, ANullClipIsSilent) {
    SoundManager& m = manager();
    m.PlayEffect(nullptr);
    m.PlayLoop(nullptr);
    EXPECT_TRUE(lines("sound").empty());
    EXPECT_FALSE(m.loopSource->isPlaying());
}

// --- the music holder, in the real game --------------------------------------------------------

TEST(BgSoundTest, TheMusicStartsWithTheGameAndPlaysOnThroughEveryLoadOfTheFirstScene) {
    shell_test::Game game;
    game.launchToMenu();
    auto loops = game.matching("loop ");
    ASSERT_EQ(loops.size(), 1u);
    // The stamp 0.000 ties the start of the music to the launch itself, long before the menu.
    EXPECT_EQ(loops[0], "0.000 loop DontDestroyOnLoad/BgSound music");
    auto* holder = BgSoundController::Instance();
    ASSERT_TRUE(holder);
    // The address is kept so that the later check notices a replaced holder, even one with the
    // same name and clip.
    GameObject* music = &holder->gameObject();

    // Only trace lines from here on are counted, which leaves out the first start of the music.
    std::size_t before = game.mark();
    game.engine().loadScene("FirstScene");  // the scene that made the holder, once more
    game.play("wait 0.5\n");
    EXPECT_EQ(BgSoundController::Instance(), holder);
    // object() looks in the active scene before the persistent one, so a surviving copy would be
    // returned here instead of the original.
    EXPECT_EQ(game.object("BgSound"), music);
    EXPECT_EQ(game.engine().activeScene()->findPath("BgSound"), nullptr) << "the copy removed itself";
    EXPECT_TRUE(music->audioSource()->isPlaying());
    EXPECT_EQ(game.count("loop ", before), 0) << "no second start of the music";
    EXPECT_EQ(game.count("stop ", before), 0) << "and no break";
}

TEST(BgSoundTest, MusicSwitchedOffInAnEarlierRunIsSilentFromTheSplashOn) {
    struct Case {
        const char* settings;  // what an earlier run stored
        float volume;          // of the music during the splash
    };
    const Case cases[] = {
        {"", 0.5f},  // first run: the music's own volume
        {"IsFirstTime 1\nMusic 1\n", 0.5f},
        {"IsFirstTime 1\nMusic 0\n", 0.0f},
    };
    // Each case launches a game of its own, so no setting or volume carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        shell_test::Game game;
        std::istringstream in(c.settings);
        std::string key;
        int value = 0;
        while (in >> key >> value) game.engine().settings().setInt(key, value);
        // The settings are stored before the start because the first scene already has to obey
        // them. Half a second later the splash is still up, so the menu cannot have set the
        // volume.
        game.session.start();
        game.play("wait 0.5\n");
        ASSERT_EQ(game.engine().activeScene()->name(), "FirstScene");
        EXPECT_FLOAT_EQ(game.volume("BgSound"), c.volume);
    }
}

}  // namespace

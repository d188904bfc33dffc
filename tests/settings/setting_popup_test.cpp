/*
 * Plays the settings panel through the real game: each test launches with a settings file of its
 * own, taps its way with short scripts, and compares what the game then shows, sounds, traces and
 * stores. The trace is the main witness: a test takes a mark, plays on, and counts or times the
 * lines that came after it. The stored switches outlive a game, so launching again over the same
 * file is how later runs are tested. Within one run, going on to the selection scene shows what a
 * freshly loaded panel makes of those values.
 */
#include "game/settings/setting_popup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "game/shell/loading_menu_scene.h"
#include "game/state/game_manager.h"
#include "shell/shell_test_game.h"

namespace {

namespace fs = std::filesystem;
using platform::Vec3;
using shell_test::Game;

const char* const kSources[] = {"SoundManager/effectSource", "SoundManager/loopSource", "SoundManager/OtherloopSource"};
const char* const kMusic = "BgSound";

/// A settings file of its own for each test.
class SettingsFile {
public:
    SettingsFile() {
        dir_ = fs::temp_directory_path() / ("slime-panel-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that was cut short may have left under the same process id and test
        // name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~SettingsFile() {
        // With an error code a failed removal is ignored; without one it could throw out of the
        // destructor and end the whole test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path() const { return (dir_ / "settings.txt").string(); }
    // The stream closes with the statement, so the text is on disk before a launch reads it.
    void write(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
    /// The panel's four keys as the file holds them ("" when unreadable), other areas' keys left out.
    std::string read() const {
        std::ifstream in(path(), std::ios::binary);
        std::map<std::string, std::int32_t> all;
        // The text goes through the game's own parser, so a file it would reject reads as "" here
        // and cannot pass for a stored state.
        if (!platform::SettingsStore::parse(std::string(std::istreambuf_iterator<char>(in), {}), all)) return "";
        std::string out;
        // The fixed order makes the result comparable with `kAllOn` whatever order the file has. A
        // key that is absent adds no line.
        for (const char* key : {"IsFirstTime", "Music", "Vibration", "Volume"})
            if (all.count(key)) out += std::string(key) + " " + std::to_string(all[key]) + "\n";
        return out;
    }

private:
    fs::path dir_;
};

/// The settings writes of the panel's keys, in order ("Music 1", ...).
std::vector<std::string> switchWrites(Game& g, std::size_t from = 0) {
    std::vector<std::string> out;
    // Cuts each line after "prefs ", which leaves for example "Music 1". The space at the end of
    // each key below keeps a longer key that merely begins the same way from matching.
    for (auto& l : g.matching("prefs ", from)) {
        std::string w = l.substr(l.find("prefs ") + 6);
        for (const char* key : {"IsFirstTime ", "Music ", "Volume ", "Vibration "})
            if (w.rfind(key, 0) == 0) out.push_back(w);
    }
    return out;
}

// Serves both as a file to launch with and as the text `read` is expected to give, so its keys
// stand in the order `read` uses.
const char* kAllOn = "IsFirstTime 1\nMusic 1\nVibration 1\nVolume 1\n";

class SettingPopupTest : public ::testing::Test {
protected:
    /// Launches to the main menu with `stored` as the settings file ("" for none at all).
    void launch(const char* stored) {
        // A null pointer leaves the file as it is, so a second launch can pick up what the first
        // one saved; an empty string does write a file, one with nothing in it.
        if (stored) file.write(stored);
        game.reset();  // one engine at a time
        game = std::make_unique<Game>(shell_test::quietOptions(file.path()));
        game->launchToMenu();
    }
    // Needs a launched game whose current scene has a panel, since the result is dereferenced
    // unchecked.
    SettingPopup& panel() { return *platform::findFirstScript<SettingPopup>(game->engine()); }
    /// A knob runs in its mirrored track: "VolumeKnob" is "VolumeKnobTrack/VolumeKnob".
    platform::GameObject* knobObject(const std::string& row, const std::string& name) {
        return game->object("SettingPopup/SettingPanel/Box/" + row + "/" + name + "Track/" + name);
    }
    Vec3 knob(const std::string& row, const std::string& name) { return knobObject(row, name)->localPosition(); }
    /// Where a knob shows on its switch: its centre's offset from the switch's centre, in screen pixels.
    float knobOffset(const std::string& row, const std::string& knobName, const std::string& switchName) {
        auto centre = [&](platform::GameObject& o) {
            platform::Rect r = game->engine().uiScreenRect(o);
            return (r.min.x + r.max.x) / 2;
        };
        // Positive when the knob is right of the switch's centre, negative when it is left. Screen
        // rectangles take the mirrored track into account, which the knob's local position does
        // not.
        return centre(*knobObject(row, knobName)) -
               centre(*game->object("SettingPopup/SettingPanel/Box/" + row + "/" + switchName));
    }
    std::string spriteOf(const std::string& row, const std::string& name) {
        auto* o = game->object("SettingPopup/SettingPanel/Box/" + row + "/" + name);
        return o->image()->sprite ? o->image()->sprite->name : "none";
    }
    /// Play, through the loading screen, to bowl selection: the next scene with a panel.
    void toNextScene() { game->play("tap PlayButton\nuntil \"scene SelectionScene\" within 7\nwait 0.1\n"); }

    // Declared before the game so that it is destroyed after it: the engine is gone before its
    // settings directory is removed.
    SettingsFile file;
    std::unique_ptr<Game> game;
};

TEST_F(SettingPopupTest, TheFirstRunWritesTheDefaultsAndPlaysMusicAtFullVolumeOnce) {
    launch(nullptr);
    Game& g = *game;
    // The order in which the panel writes the defaults, which is not the order `read` lists them
    // in.
    EXPECT_EQ(switchWrites(g), (std::vector<std::string>{"IsFirstTime 1", "Music 1", "Volume 1", "Vibration 1"}));
    EXPECT_EQ(g.count("log 0"), 4) << "the four stored values, each on a line of its own";
    EXPECT_EQ(g.volume(kMusic), 1);
    for (const char* s : kSources) EXPECT_EQ(g.volume(s), 1) << s;
    EXPECT_EQ(file.read(), kAllOn);

    // Marks the trace so that the counts below cover the next scene alone, without the lines of
    // the first launch.
    std::size_t before = g.mark();
    toNextScene();
    EXPECT_EQ(g.count("log 1", before), 4);
    // The first run is over after one panel: the next one finds the stored values, writes none,
    // and sets the music to half volume instead of full.
    EXPECT_TRUE(switchWrites(g, before).empty());
    EXPECT_EQ(g.volume(kMusic), 0.5f);
    EXPECT_EQ(g.count("volume DontDestroyOnLoad/BgSound 0.5", before), 1);
}

TEST_F(SettingPopupTest, MusicOffAndOnGivesZeroThenHalfNeverFull) {
    launch(nullptr);
    Game& g = *game;
    ASSERT_EQ(g.volume(kMusic), 1);
    g.play("tap SettingPopup/SettingButton\ntap MusicSwitch\n");
    EXPECT_EQ(g.engine().settings().getInt("Music"), 0);
    EXPECT_EQ(g.volume(kMusic), 0);
    // Local x grows toward the left of the screen because the track is mirrored, so off at 214
    // shows further left than on at 153.
    EXPECT_EQ(knob("MusicRow", "MusicKnob"), (Vec3{214, 12, 0}));
    EXPECT_EQ(spriteOf("MusicRow", "MusicSwitch"), "set_switchOff");
    g.play("tap MusicSwitch\n");
    EXPECT_EQ(g.engine().settings().getInt("Music"), 1);
    // Full volume belongs to the first run's start; a press that turns the music on gives half,
    // even within that same run.
    EXPECT_EQ(g.volume(kMusic), 0.5f);
    EXPECT_EQ(knob("MusicRow", "MusicKnob"), (Vec3{153, 12, 0}));
    EXPECT_EQ(spriteOf("MusicRow", "MusicSwitch"), "set_switchOn");
    EXPECT_EQ(g.count("sound MainMenu/SoundManager/effectSource click"), 3) << "open and two presses";
}

TEST_F(SettingPopupTest, SoundOffSilencesEverySourceAndLaterScenesStartSilent) {
    launch(kAllOn);
    Game& g = *game;
    g.play("tap SettingPopup/SettingButton\ntap VolumeSwitch\n");
    EXPECT_EQ(g.engine().settings().getInt("Volume"), 0);
    for (const char* s : kSources) EXPECT_EQ(g.volume(s), 0) << s;
    EXPECT_EQ(knob("SoundRow", "VolumeKnob"), (Vec3{211, -0.2f, 0}));
    EXPECT_EQ(spriteOf("SoundRow", "VolumeSwitch"), "set_switchOff");
    g.play("tap CloseButton\n");

    toNextScene();
    ASSERT_EQ(g.engine().activeScene()->name(), "SelectionScene");
    // The new scene's panel has to apply the stored switch to its sources without any press.
    for (const char* s : kSources) EXPECT_EQ(g.volume(s), 0) << "a later scene: " << s;
    EXPECT_EQ(knob("SoundRow", "VolumeKnob"), (Vec3{211, -0.2f, 0}));
    EXPECT_EQ(spriteOf("SoundRow", "VolumeSwitch"), "set_switchOff");
    EXPECT_EQ(g.volume(kMusic), 0.5f) << "the music switch is its own";

    g.play("tap SettingPopup/SettingButton\ntap VolumeSwitch\n");
    for (const char* s : kSources) EXPECT_EQ(g.volume(s), 1) << s;
    EXPECT_EQ(knob("SoundRow", "VolumeKnob"), (Vec3{151, -0.2f, 0}));
}

TEST_F(SettingPopupTest, OpeningPausesMutesTheLoopAndASecondOpenDoesNothing) {
    launch(kAllOn);
    Game& g = *game;
    std::size_t before = g.mark();
    g.play("tap SettingPopup/SettingButton\n");
    EXPECT_EQ(g.count("timescale 0", before), 1);
    EXPECT_EQ(g.engine().time().timeScale(), 0);
    EXPECT_TRUE(GameManager::Instance()->ForUI);
    EXPECT_EQ(g.volume("SoundManager/loopSource"), 0);
    EXPECT_TRUE(g.object("SettingPopup/SettingPanel")->activeSelf());
    EXPECT_TRUE(g.button("SettingPopup/SettingPanel/Box/CloseButton")->interactable);

    std::size_t opened = g.mark();
    // Called directly, past the button, so the method itself must notice that the panel is already
    // open. An unmoved mark means that not one trace line was added.
    panel().settingPanelOpen();
    EXPECT_EQ(g.mark(), opened) << "no click, no change";
}

TEST_F(SettingPopupTest, ClosingLetsTheMusicSwitchDecideTheLoopSource) {
    struct Case {
        const char* presses;  // inside the open panel
        float loop;
    };
    const Case cases[] = {
        {"tap VolumeSwitch\n", 1},  // sound off, music on: the loop comes back
        {"tap MusicSwitch\n", 0},   // sound on, music off: the loop stays silent
        {"tap VolumeSwitch\ntap MusicSwitch\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        // Writes the file afresh for each case, so the switches the previous case turned off do
        // not carry over.
        launch(kAllOn);
        Game& g = *game;
        g.play(std::string("tap SettingPopup/SettingButton\n") + c.presses);
        // Set by hand so that finding it false afterwards proves that closing cleared it.
        GameManager::Instance()->HandlingInstrumentSounds = true;
        std::size_t before = g.mark();
        g.play("tap CloseButton\n");
        EXPECT_EQ(g.volume("SoundManager/loopSource"), c.loop);
        EXPECT_EQ(g.count("timescale 1", before), 1);
        EXPECT_FALSE(GameManager::Instance()->ForUI);
        EXPECT_FALSE(GameManager::Instance()->HandlingInstrumentSounds);
        EXPECT_FALSE(g.button("SettingPopup/SettingPanel/Box/CloseButton")->interactable);
        EXPECT_FALSE(g.object("SettingPopup/SettingPanel")->activeSelf());
        game.reset();
    }
}

TEST_F(SettingPopupTest, VibrationOnVibratesOnceAndOffDoesNothingElse) {
    launch(kAllOn);
    Game& g = *game;
    g.play("tap SettingPopup/SettingButton\ntap VibrationSwitch\n");
    EXPECT_EQ(g.engine().settings().getInt("Vibration"), 0);
    // Counted from the launch: turning the switch off gives none, and the count of 1 after the
    // second press belongs to turning it on.
    EXPECT_EQ(g.count("vibrate"), 0);
    EXPECT_EQ(knob("VibrationRow", "VibrationKnob"), (Vec3{211, -8, 0}));
    EXPECT_EQ(spriteOf("VibrationRow", "VibrationSwitch"), "set_switchOff");
    g.play("tap VibrationSwitch\n");
    EXPECT_EQ(g.count("vibrate"), 1);
    EXPECT_EQ(knob("VibrationRow", "VibrationKnob"), (Vec3{151, -8, 0}));
    EXPECT_EQ(spriteOf("VibrationRow", "VibrationSwitch"), "set_switchOn");
}

TEST_F(SettingPopupTest, EverySwitchShowsOnWithItsKnobRightAndOffWithItsKnobLeft) {
    launch(kAllOn);
    Game& g = *game;
    g.play("tap SettingPopup/SettingButton\n");
    struct Row {
        const char *row, *knob, *button;
    };
    // Each row goes from on to off and back. The margin of 20 pixels on either side rules out a
    // knob that sits at the centre or hardly moves.
    for (Row r : {Row{"SoundRow", "VolumeKnob", "VolumeSwitch"}, Row{"MusicRow", "MusicKnob", "MusicSwitch"},
                  Row{"VibrationRow", "VibrationKnob", "VibrationSwitch"}}) {
        SCOPED_TRACE(r.row);
        EXPECT_GT(knobOffset(r.row, r.knob, r.button), 20) << "on: the knob at the right";
        EXPECT_EQ(spriteOf(r.row, r.button), "set_switchOn");
        g.play(std::string("tap ") + r.button + "\n");
        EXPECT_LT(knobOffset(r.row, r.knob, r.button), -20) << "off: the knob at the left";
        EXPECT_EQ(spriteOf(r.row, r.button), "set_switchOff");
        g.play(std::string("tap ") + r.button + "\n");
        EXPECT_GT(knobOffset(r.row, r.knob, r.button), 20) << "on again";
    }
}

TEST_F(SettingPopupTest, ASwitchTakesPressesOverItsWholeKnobTrackAndFingerSizedArea) {
    launch(kAllOn);
    Game& g = *game;
    g.play("tap SettingPopup/SettingButton\n");
    platform::Engine& e = g.engine();
    struct Row {
        const char *row, *switchName, *knobName, *key;
    } rows[] = {{"SoundRow", "VolumeSwitch", "VolumeKnob", "Volume"},
                {"MusicRow", "MusicSwitch", "MusicKnob", "Music"},
                {"VibrationRow", "VibrationSwitch", "VibrationKnob", "Vibration"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.switchName);
        platform::GameObject* sw = g.object(std::string("SettingPopup/SettingPanel/Box/") + r.row + "/" + r.switchName);
        platform::Rect track = e.uiScreenRect(*sw), knob = e.uiScreenRect(*knobObject(r.row, r.knobName));
        platform::Rect area = e.uiPressRect(*sw);
        ASSERT_GT(area.max.y - area.min.y, track.max.y - track.min.y) << "a press area taller than the track";
        // Every point of the drawn track and knob, and of the press area around them, reaches the
        // switch, on the settings box as well; just past the area, the box has it.
        int missed = 0;
        // Steps of 0.12 from 0.02 give nine fractions, the last 0.98, so each rectangle is tried
        // at 9 * 9 points and all three at 243. The fractions stay clear of the exact edges, where
        // a hit could go either way.
        for (platform::Rect part : {track, knob, area})
            for (float fx = 0.02f; fx < 1; fx += 0.12f)
                for (float fy = 0.02f; fy < 1; fy += 0.12f) {
                    // The fraction runs from the lower to the upper bound: for a side from 100 to
                    // 200, 0.02 gives 102 and 0.98 gives 198.
                    platform::Vec2 p{part.min.x + (part.max.x - part.min.x) * fx,
                                     part.min.y + (part.max.y - part.min.y) * fy};
                    // Adds 1 for each point that reaches something else, so a wrong area shows as
                    // one failure with a number and not as hundreds of messages.
                    missed += e.uiHit(p) != sw;
                }
        EXPECT_EQ(missed, 0);
        EXPECT_NE(e.uiHit({track.center().x, area.max.y + 4}), sw);
        // A press near the top of the area, off the track, flips the switch.
        int was = e.settings().getInt(r.key);
        // Three units inside the upper edge, where the check above went four beyond it. Comparing
        // with the value from before works whichever way the switch stood.
        g.play("tap screen:" + std::to_string(track.center().x) + "," + std::to_string(area.max.y - 3) + "\n");
        EXPECT_NE(e.settings().getInt(r.key), was);
    }
}

/// Counts the voices started with one clip.
class ClipCounter final : public platform::AudioOutput {
public:
    explicit ClipCounter(std::string clip) : clip_(std::move(clip)) {}
    // The comparison counts as 1 or 0, so a voice with another clip leaves the number alone.
    void play(unsigned, const platform::AudioClip& c, float, bool) override { plays += c.name == clip_; }
    void stop(unsigned) override {}
    void stopAll(unsigned) override {}
    void setVolume(unsigned, float) override {}
    int plays = 0;

private:
    std::string clip_;
};

TEST_F(SettingPopupTest, TheTapOnNothingReadsTheStoredSoundSwitchAsThePanelDoes) {
    struct Case {
        // Volume 5 is among the cases because a stored number other than 1 counts as off, not as
        // anything above zero being on.
        const char* stored;  // nullptr: no file, a first run
        bool sounds;
    } cases[] = {{nullptr, true},
                 {kAllOn, true},
                 {"IsFirstTime 1\nMusic 1\nVibration 1\nVolume 0\n", false},
                 {"IsFirstTime 1\nMusic 1\nVibration 1\nVolume 5\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "first run");
        std::error_code ec;
        // Both the file and its backup go, since a backup could be restored and the case without a
        // file would then not be a first run.
        fs::remove(file.path(), ec);
        fs::remove(platform::SettingsStore::backupPath(file.path()), ec);
        launch(c.stored);
        auto counter = std::make_shared<ClipCounter>("softTap");
        // Set after the launch, so sounds from the way to the menu are not counted. The test
        // shares ownership of the counter and can read it after the tap.
        game->engine().setAudioOutput(counter);
        game->play("tap screen:640,560\n");  // the menu's sky: nothing to press
        EXPECT_EQ(counter->plays, c.sounds ? 1 : 0);
        EXPECT_EQ(game->volume(kSources[0]), c.sounds ? 1 : 0) << "the panel's sources agree";
    }
}

TEST_F(SettingPopupTest, HomeUnpausesAtOnceAndRoutesToTheMenuAQuarterSecondLater) {
    launch(kAllOn);
    Game& g = *game;
    // The panel is opened in the selection scene because leaving for the menu has to start
    // somewhere other than the menu.
    g.play("tap PlayButton\nuntil \"scene SelectionScene\" within 7\nwait 0.2\ntap SettingPopup/SettingButton\n");
    ASSERT_EQ(g.engine().time().timeScale(), 0);
    std::size_t before = g.mark();
    g.play("tap HomeButton\ntap HomeButton\n");  // a second press while leaving starts nothing new
    double pressed = g.timeOf("sound SelectionScene/SoundManager/effectSource click", before);
    ASSERT_GE(pressed, 0);
    // The same trace time as the click: the game runs again at once and does not wait for the
    // scene change.
    EXPECT_EQ(g.timeOf("timescale 1", before), pressed);
    EXPECT_FALSE(GameManager::Instance()->ForUI);
    g.play("wait 0.5\n");
    // The quarter second is measured from the first press, to within a millisecond. If the second
    // press started the wait again, the time would come out later.
    EXPECT_NEAR(g.timeOf("scene LoadingMenu", before), pressed + 0.25, 1e-3);
    EXPECT_EQ(g.count("scene LoadingMenu", before), 1);
    EXPECT_EQ(*LoadingMenuScene::sceneName, "MainMenu");
    // Waits another half second after the menu has come up, so that a second load from the extra
    // press would have time to show in the counts.
    g.play("until \"scene MainMenu\" within 6\nwait 0.5\n");
    EXPECT_EQ(g.count("scene LoadingMenu", before), 1);
    EXPECT_EQ(g.count("scene MainMenu", before), 1);
}

TEST_F(SettingPopupTest, StoredValuesOtherThanZeroAndOneReadAsOffAndTheNextPressTurnsThemOn) {
    // None of the three switches holds 0 or 1, while the first-run key is 1, so the defaults are
    // not written over them.
    launch("IsFirstTime 1\nMusic 2\nVibration -1\nVolume 7\n");
    Game& g = *game;
    EXPECT_TRUE(switchWrites(g).empty()) << "not a first run";
    for (const char* s : kSources) EXPECT_EQ(g.volume(s), 0) << s;
    EXPECT_EQ(g.volume(kMusic), 0);
    EXPECT_EQ(spriteOf("SoundRow", "VolumeSwitch"), "set_switchOff");
    EXPECT_EQ(spriteOf("MusicRow", "MusicSwitch"), "set_switchOff");
    EXPECT_EQ(spriteOf("VibrationRow", "VibrationSwitch"), "set_switchOff");
    EXPECT_EQ(knob("MusicRow", "MusicKnob"), (Vec3{214, 12, 0}));
    // One press must give exactly 1. Flipping by subtraction would not do: 1 - 7 is -6, which
    // again reads as off.
    g.play("tap SettingPopup/SettingButton\ntap MusicSwitch\ntap VolumeSwitch\ntap VibrationSwitch\n");
    EXPECT_EQ(g.engine().settings().getInt("Music"), 1);
    EXPECT_EQ(g.engine().settings().getInt("Volume"), 1);
    EXPECT_EQ(g.engine().settings().getInt("Vibration"), 1);
    EXPECT_EQ(g.volume(kMusic), 0.5f);
    // Three switches were turned on, but only the vibration switch vibrates.
    EXPECT_EQ(g.count("vibrate"), 1);
}

TEST_F(SettingPopupTest, AMissingEmptyOrDamagedFileStartsWithTheDefaults) {
    struct Case {
        const char* name;
        const char* stored;  // nullptr: no file
        bool errorLine;
    };
    const Case cases[] = {
        {"missing", nullptr, false},
        {"empty", "", false},
        {"truncated", "IsFirstTime 1\nMusic 0\nVibr", true},
        {"garbage", "\x01\x02 not settings", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file.path());
        // Clears the side files of the case before as well, so that each case starts from its own
        // text alone.
        fs::remove(file.path() + ".corrupt");
        fs::remove(platform::SettingsStore::backupPath(file.path()));  // no good copy to restore from
        launch(c.stored);
        Game& g = *game;
        // Compared as yes or no, since the number of error lines does not matter, only whether
        // there are any.
        EXPECT_EQ(g.count("error Settings file was damaged") > 0, c.errorLine);
        EXPECT_EQ(g.count("prefs IsFirstTime 1"), 1);
        // The truncated text has a whole "Music 0" line, yet the music plays at full volume:
        // nothing is salvaged from a damaged file, and all four defaults are written.
        EXPECT_EQ(g.volume(kMusic), 1);
        EXPECT_EQ(file.read(), kAllOn);
        game.reset();
    }
}

TEST_F(SettingPopupTest, ASwitchSetWhileTheFileIsUnwritableIsKeptAndSavedLater) {
    launch(kAllOn);
    Game& g = *game;
    // Turned on after the launch, so the file on disk is the intact one the game started with.
    g.engine().settings().setFailWrites(true);
    g.play("tap SettingPopup/SettingButton\ntap MusicSwitch\n");
    EXPECT_GE(g.count("error Settings could not be saved"), 1);
    EXPECT_EQ(g.volume(kMusic), 0) << "the game goes on with the child's choice";
    EXPECT_EQ(file.read(), kAllOn);

    g.engine().settings().setFailWrites(false);
    // This press changes the vibration alone, but the save that now succeeds also carries the
    // music choice that could not be written before, hence two zeros in the file.
    g.play("tap VibrationSwitch\n");
    EXPECT_EQ(file.read(), "IsFirstTime 1\nMusic 0\nVibration 0\nVolume 1\n");
    game.reset();

    // With no text given the file stays as the last game left it, which shows that the delayed
    // save reaches the next run.
    launch(nullptr);  // the same file, next launch
    EXPECT_EQ(game->volume(kMusic), 0);
    EXPECT_EQ(spriteOf("MusicRow", "MusicSwitch"), "set_switchOff");
}

}  // namespace

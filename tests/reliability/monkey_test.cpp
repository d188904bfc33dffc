// Monkey play over the real game: seeds that pass, scripts that replay the same game, and each
// check failing the run when its fault is brought in.
#include "app/monkey.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/play_script.h"
#include "app/screen_shapes.h"
#include "platform/core/trace.h"

namespace fs = std::filesystem;
using app::MonkeyOptions;
using app::MonkeyReport;

namespace {

// Runs the random player over the real game and judges the report it returns: whether it passed,
// why it failed, and the script, trace, settings text and scene of its last launch. `replay`
// writes those settings to a file, starts a new session in the same scene and feeds it the script,
// so equal traces show that the script alone reproduces the launch. The fixture gives each test
// its own folder with a settings file in it. That file outlives a run, so a test that needs equal
// starts calls `freshSettings` between runs. Faults come in through a callback after each frame.
class MonkeyTest : public ::testing::Test {
protected:
    MonkeyTest() {
        // The process id and test name keep tests that run side by side out of each other's
        // settings.
        dir = fs::temp_directory_path() / ("slime-monkey-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        base.echoLogs = false;
        base.keepTraceLines = false;
        base.prefsPath = (dir / "settings.txt").string();
    }
    ~MonkeyTest() override {
        // The overload with an error code does not throw on a failed removal, which matters in a
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    /// A fresh start: no settings file and no good copy of one, which a missing file comes back from.
    void freshSettings() {
        // Removing a file that does not exist is no error, so this also works before the first
        // run.
        fs::remove(base.prefsPath);
        fs::remove(platform::SettingsStore::backupPath(base.prefsPath));
    }
    fs::path dir;
    app::SessionOptions base;
};

/// The trace of one launch replayed from its script, from the same settings file and scene.
std::vector<std::string> replay(const app::SessionOptions& base, const MonkeyReport& r, const fs::path& prefs) {
    { std::ofstream(prefs, std::ios::binary) << r.prefsAtLaunch; }
    // The block above has closed its stream, so the settings are on disk before the session reads
    // them. Binary mode keeps them byte for byte.
    app::SessionOptions o = base;
    o.prefsPath = prefs.string();
    app::Session s(o);
    std::vector<std::string> lines;
    // Listening begins before the scene starts, so the lines of its loading are collected too.
    // Added any later, the list would lack the opening lines of the recorded trace.
    s.engine().trace().addListener([&](const std::string& l) { lines.push_back(l); });
    s.start(r.sceneAtLaunch);
    app::PlayScriptPlayer player(s);
    player.run(app::parsePlayScript(r.script));
    return lines;
}

TEST_F(MonkeyTest, SeedsPlayCleanlyAndTheLastLaunchsScriptReplaysTheSameGame) {
    long scenesSeen = 0;
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        freshSettings();
        MonkeyOptions mo;
        mo.seed = seed;
        mo.seconds = 90;
        // The shared options drop trace lines, so the trace has to be asked for here to have
        // something to compare the replay with.
        mo.keepTrace = true;
        MonkeyReport r = app::runMonkey(base, mo);
        ASSERT_TRUE(r.passed) << r.failure << "\n" << r.script;
        EXPECT_GE(r.seconds, 90);
        EXPECT_GT(r.commands, 50);
        // The best of the three seeds counts, since a single seed may spend its time in few
        // scenes.
        scenesSeen = std::max(scenesSeen, static_cast<long>(r.sceneFrames.size()));
        // The replay gets a settings file of its own and leaves the one the runs use alone.
        EXPECT_EQ(replay(base, r, dir / "replay.txt"), r.trace);
    }
    EXPECT_GE(scenesSeen, 3) << "random play gets past the first scenes";
}

TEST_F(MonkeyTest, ARunPlaysEveryScreenShapeInTurnAndNeverGetsStuck) {
    // Short launches so that one run meets every shape; each launch's script starts on its shape,
    // so the replay of the last one plays the same game on it.
    MonkeyOptions mo;
    mo.seed = 5;
    mo.launchSeconds[0] = 6;
    mo.launchSeconds[1] = 9;
    // Nine seconds for each shape and six more, so the time grows with the table. With four shapes
    // it would be 6 + 9 * 4 = 42 s.
    mo.seconds = 6 + 9.0 * std::size(app::kScreenShapes);
    mo.keepTrace = true;
    MonkeyReport r = app::runMonkey(base, mo);
    ASSERT_TRUE(r.passed) << r.failure << "\n" << r.script;
    for (const app::ScreenShape& shape : app::kScreenShapes) EXPECT_GE(r.shapeLaunches[shape.name], 1) << shape.name;
    EXPECT_EQ(r.shapeLaunches["the profile's screen"], 1) << "the first launch keeps the profile's";
    // The first "screen " in the script must stand right after the first line break, so the
    // command opens the second line, below the heading and ahead of any input.
    EXPECT_EQ(r.script.find("screen "), r.script.find('\n') + 1) << r.script.substr(0, 200);
    EXPECT_EQ(replay(base, r, dir / "replay.txt"), r.trace);
}

TEST_F(MonkeyTest, TheSameSeedFeedsTheSameInput) {
    MonkeyOptions mo;
    mo.seed = 11;
    mo.seconds = 40;
    MonkeyReport a = app::runMonkey(base, mo);
    // The first run leaves its settings behind. Without this the second would start from another
    // state and could play differently under the same seed.
    freshSettings();
    MonkeyReport b = app::runMonkey(base, mo);
    EXPECT_EQ(a.script, b.script);
    mo.seed = 12;
    freshSettings();
    EXPECT_NE(app::runMonkey(base, mo).script, a.script);
}

TEST_F(MonkeyTest, EachCheckFailsTheRunWhenItsFaultComes) {
    struct Case {
        const char* name;
        std::function<void(platform::Engine&)> fault;  // brought in at frame 240
        const char* failure;
        double within;  // seconds after the fault
    };
    // The lambdas below capture this local copy by value; a member of the fixture cannot be named
    // in a plain capture.
    const fs::path prefs = base.prefsPath;
    const Case cases[] = {
        {"an error line", [](platform::Engine&) { platform::logError("Something broke"); },
         "an error line the game does not expect: ", 0.02},
        {"a damaged settings file", [prefs](platform::Engine&) { std::ofstream(prefs) << "Music\n"; },
         "the settings file no longer reads", 0.02},
        {"a settings file changed behind the game's back",
         [prefs](platform::Engine&) {
             // This text is well formed, so the check that the file reads lets it pass and only
             // the comparison with what the game wrote can fail.
             std::ofstream(prefs) << platform::SettingsStore::format({{"Music", 7}});
         },
         "the settings file does not hold what the game wrote: ", 0.02},
        {"nothing left to touch",
         [](platform::Engine& e) {
             // Both scenes have to be emptied, because objects in the persistent scene could still
             // offer something to touch.
             for (auto& r : e.activeScene()->roots()) r->setActive(false);
             for (auto& r : e.persistentScene().roots()) r->setActive(false);
         },
         // Timed steps already under way (the consent form, ad loads) still count as a way on.
         "stuck in ", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshSettings();
        MonkeyOptions mo;
        mo.seed = 5;
        mo.seconds = 60;
        mo.stuckSeconds = 3;
        long frame = 0;
        mo.afterFrame = [&](platform::Engine& e) {
            // Equality brings the fault in just once, at 240 / 60 = 4 s of play.
            if (++frame == 240) c.fault(e);
        };
        MonkeyReport r = app::runMonkey(base, mo);
        EXPECT_FALSE(r.passed);
        EXPECT_NE(r.failure.find(c.failure), std::string::npos) << r.failure;
        // For the first three faults the limit is 4.02 s, little more than one frame after the
        // fault, so the check must notice almost at once. For the stuck case it is 19 s.
        EXPECT_LT(r.seconds, 240 / 60.0 + c.within);
        // The script of a failed run must still parse, or the failure could not be played again.
        EXPECT_NO_THROW(app::parsePlayScript(r.script));
        EXPECT_EQ(r.script.rfind("# monkey seed 5, launch 1", 0), 0u) << r.script;
    }
}

TEST_F(MonkeyTest, ErrorLinesOfAdsAndConsentAreExpectedAndOthersAreNot) {
    // The flag tells whether the line is an expected error. A success line from an ad counts as
    // not expected too, so naming an ad is not enough.
    const std::pair<const char*, bool> cases[] = {
        {"Failed to gather consent with error: offline", true},
        {"interstitial ad1 failed to load an ad with error : no fill", true},
        {"Interstitial failed with error : 3", true},
        {"Rewarded ad failed to load an ad with error : offline", true},
        {"Rewarded failed  with error : 1", true},
        {"app open ad failed to load an ad with error : offline", true},
        {"App open ad failed to open full screen content with error : 2", true},
        {"interstitial ad1 loaded", false},
        {"Settings could not be saved to /x; will retry", false},
        {"Settings file was damaged and has been set aside as x.corrupt; starting with defaults", false},
        {"Delayed call of an unknown operation: X", false},
        {"Scene could not be loaded: x", false},
    };
    for (auto& [line, expected] : cases) EXPECT_EQ(app::expectedErrorLine(line), expected) << line;
}

TEST_F(MonkeyTest, ACrashPrintsTheScriptSoFarBeforeTheProcessDies) {
    // The default style forks: the child dies in this fixture's folder, which the parent removes.
    MonkeyOptions mo;
    mo.seed = 9;
    mo.seconds = 30;
    long frame = 0;
    mo.afterFrame = [&](platform::Engine&) {
        // Frame 120 is 2 s into play, so some script already exists when the signal comes.
        if (++frame == 120) ::raise(SIGSEGV);
    };
    // The pattern is matched against what the child process writes to its standard error, so the
    // script has to be printed there before the process ends.
    EXPECT_DEATH(app::runMonkey(base, mo),
                 "the game crashed; the play script of this launch so far:\n# monkey seed 9, launch 1\n");
}

}  // namespace

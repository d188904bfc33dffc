/*
 * Plays the game with seeded random input, launch after launch, until the asked play time is used
 * up or a check fails. Each launch opens a new session on the same settings file and drives it
 * through a windowless FrameLoop on a virtual clock. When the script runs out, Generator looks at
 * what is on screen and hands over one more play-script line. The frame hook checks for unexpected
 * error lines, a stuck game and a settings file that disagrees with memory. The launch's script
 * grows line by line, so a failure or crash can print it for a replay.
 */
#include "app/monkey.h"

#include "app/frame_loop.h"
#include "app/screen_shapes.h"

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/play_script.h"
#include "app/stuck_guard.h"
#include "platform/services/settings_store.h"

// Sanitizer builds report crashes themselves; this hook lets the script be printed first.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace app {

using platform::Engine;
using platform::GameObject;
using platform::Vec2;

bool expectedErrorLine(const std::string& text) {
    // Ads fail to load or show when the device is offline or nothing fills; consent cannot be
    // gathered offline. The game logs these and plays on. {how the line starts, what it holds}
    static const std::pair<const char*, const char*> kExpected[] = {
        {"Failed to gather consent with error: ", ""},
        {"interstitial ad", " failed to load an ad with error : "},  // "interstitial ad<N> ..."
        {"Interstitial failed with error : ", ""},
        {"Rewarded ad failed to load an ad with error : ", ""},
        {"Rewarded failed  with error : ", ""},
        {"app open ad failed to load an ad with error : ", ""},
        {"App open ad failed to open full screen content with error : ", ""},
    };
    // A line matches when it begins with `start` and contains `holds`; an empty `holds` is found
    // in every string. "interstitial ad2 failed to load an ad with error : x" matches the second
    // pair, while "interstitial ad2 closed" matches none.
    for (auto& [start, holds] : kExpected)
        if (text.rfind(start, 0) == 0 && text.find(holds) != std::string::npos) return true;
    return false;
}

namespace {

// A type of its own, so that runMonkey() can tell a failed check from an exception of the game. It
// derives from std::exception, so its catch clause has to come first, or the report would say "the
// game threw".
struct MonkeyFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --- what a crash prints ---------------------------------------------------------------------

// The script so far, for the crash handlers; they may only write(2) what is already there.
const std::string* g_script = nullptr;
const char* g_header = "\nmonkey: the game crashed; the play script of this launch so far:\n";

// Prints nothing outside a monkey run, when g_script is null. Both the sanitizer's callback and
// onFatalSignal() come through here.
void writeScript() {
    if (!g_script) return;
    ssize_t ignored = ::write(2, g_header, std::char_traits<char>::length(g_header));
    ignored = ::write(2, g_script->data(), g_script->size());
    (void)ignored;
}

// After printing, puts the default action back and raises the signal again, so the process still
// dies of the same signal and its parent sees that.
void onFatalSignal(int sig) {
    writeScript();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// The hook is a weak symbol: its address is null unless a sanitizer runtime is linked in. With
// one, only the callback is set and the signals stay with the sanitizer; without one, the handlers
// below are installed.
void installCrashReport() {
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(&writeScript);
        return;
    }
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(sig, &onFatalSignal);
}

// --- where to aim --------------------------------------------------------------------------

struct Spot {
    Vec2 world;
    std::string path;
    bool ui = false;
    bool inSettings = false;
};

/// Everything on screen a finger can act on: interactable buttons, pointer-down areas, colliders.
std::vector<Spot> spots(Engine& e) {
    std::vector<Spot> out;
    Vec2 screen = e.device().screenSize();
    auto onScreen = [&](Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y; };
    e.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        // A UI object that takes no press is not dropped yet: if it has a box collider, the second
        // branch lists it as a world spot. Both branches skip whatever has its centre off the
        // screen.
        bool ui = o.uiRect() && ((o.button() && o.button()->interactable) || o.pointerDownTrigger());
        if (ui) {
            Vec2 p = e.uiScreenRect(o).center();
            if (onScreen(p))
                out.push_back(
                    {e.screenToWorld(p), o.path(), true, o.path().find("SettingPopup/") != std::string::npos});
        } else if (auto* c = o.boxCollider()) {
            platform::Vec3 w = o.localToWorld().apply({c->offset.x, c->offset.y, 0});
            if (onScreen(e.worldToScreen({w.x, w.y}))) out.push_back({{w.x, w.y}, o.path(), false, false});
        }
        return true;
    });
    return out;
}

// --- the input -------------------------------------------------------------------------------

class Generator {
public:
    // The seed fixes the random draws, but plan() also depends on what is on screen, so a run
    // repeats only as far as the game itself does.
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    /// The next play-script line, aimed at what is on screen now.
    std::string next(Engine& e) {
        // A plan may queue several lines that belong together, such as press, move and release.
        // The next plan waits until all are handed out, and plan() must leave at least one line
        // for front().
        if (pending_.empty()) plan(e);
        std::string line = pending_.front();
        pending_.pop_front();
        return line;
    }
    // True from the moment a pause is planned until its resume is planned, which is slightly ahead
    // of the lines being run. The stuck check is off meanwhile.
    bool paused() const { return paused_; }
    /// Where a run's screen shapes start: one of `n`.
    std::size_t firstOf(std::size_t n) { return pick(n); }
    /// A new launch: the input starts from a clean slate; returns its start scene ("" for the
    /// first of the build list, as a real launch) and its length. A launch that starts elsewhere
    /// starts where the run has been least, so that every scene gets its share.
    std::string launch(const std::vector<std::string>& scenes, const std::map<std::string, long>& frames,
                       double& seconds, const double range[2]) {
        // The last launch may have ended in the middle of a gesture or a pause. Without this reset
        // the new session could start with a leftover "release" or "resume".
        pending_.clear();
        paused_ = false;
        network_ = true;
        settingsTaps_ = 0;
        seconds = uniform(range[0], range[1]);
        if (scenes.empty() || chance(0.5)) return "";
        auto framesIn = [&](const std::string& s) {
            auto it = frames.find(s);
            return it == frames.end() ? 0L : it->second;
        };
        std::vector<std::string> least;
        for (const std::string& s : scenes) {
            // Keeps all scenes that tie for the fewest frames. With A at 10 and B and C at 0, A
            // goes in first, B clears it out, C joins B, and the pick is between B and C.
            if (!least.empty() && framesIn(s) < framesIn(least.front())) least.clear();
            if (least.empty() || framesIn(s) == framesIn(least.front())) least.push_back(s);
        }
        return least[pick(least.size())];
    }

private:
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    // Both bounds are inclusive, so `n` must be at least 1: with 0 the upper bound would wrap
    // around. Callers check for an empty list first.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    bool chance(double p) { return uniform(0, 1) < p; }

    static std::string point(Vec2 w) {
        char b[64];
        std::snprintf(b, sizeof b, "%.3f,%.3f", w.x, w.y);
        return b;
    }
    static std::string secs(double s) {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f", s);
        return b;
    }
    static std::string note(const Spot& s) { return "  # " + s.path; }

    Vec2 randomPoint(Engine& e) {
        // Drawn in screen units, so the point lies on the screen wherever the camera looks, then
        // turned into the world units that script lines use.
        Vec2 size = e.device().screenSize();
        return e.screenToWorld({static_cast<float>(uniform(0, size.x)), static_cast<float>(uniform(0, size.y))});
    }

    void plan(Engine& e) {
        if (paused_) {  // the app comes back after a while in the background
            paused_ = false;
            pending_.push_back("resume");
            return;
        }
        std::vector<Spot> all = spots(e);
        std::vector<Spot> settings, world;
        for (auto& s : all) {
            if (s.inSettings) settings.push_back(s);
            if (!s.ui) world.push_back(s);
        }
        // After the settings button was tapped, the following plans stay on the panel's spots
        // until the count is used up or none of them is on screen.
        if (settingsTaps_ > 0 && !settings.empty()) {
            --settingsTaps_;
            const Spot& s = settings[pick(settings.size())];
            pending_.push_back("tap " + point(s.world) + note(s));
            return;
        }
        // Forgets taps left over when the panel's spots are gone, so they don't resume when the
        // panel shows up again much later.
        settingsTaps_ = 0;
        // The limits below are cumulative percentages: a tap on a spot has 30, a random tap 8, a
        // drag 16. A branch without a target passes its share on: 45 with no world spots becomes a
        // hold, or two fingers when there are no spots at all.
        double r = uniform(0, 100);
        if (r < 30 && !all.empty()) {
            const Spot& s = all[pick(all.size())];
            pending_.push_back("tap " + point(s.world) + note(s));
        } else if (r < 38) {
            pending_.push_back("tap " + point(randomPoint(e)));
        } else if (r < 54 && !world.empty()) {
            const Spot& from = world[pick(world.size())];
            Vec2 to = !all.empty() && chance(0.6) ? all[pick(all.size())].world : randomPoint(e);
            pending_.push_back("drag " + point(from.world) + " to " + point(to) + " in " + secs(uniform(0.1, 1.5)) +
                               note(from));
        } else if (r < 59 && !all.empty()) {
            const Spot& s = all[pick(all.size())];
            pending_.push_back("hold " + point(s.world) + " for " + secs(uniform(0.2, 3)) + note(s));
        } else if (r < 63 && !world.empty()) {
            // Press, wander about, let go: the spoon's and the hands' circling.
            const Spot& s = world[pick(world.size())];
            pending_.push_back("press " + point(s.world) + note(s));
            // The count is drawn once, in the initializer, giving one to four moves. Drawing it in
            // the condition would change the limit on every pass.
            for (int i = 0, n = 1 + static_cast<int>(pick(4)); i < n; ++i)
                pending_.push_back("move " + point(randomPoint(e)) + " in " + secs(uniform(0.1, 1)));
            pending_.push_back("release");
        } else if (r < 68) {
            // Two fingers at once (the stretch), each gliding somewhere, lifted in either order.
            Vec2 a = !world.empty() && chance(0.7) ? world[pick(world.size())].world : randomPoint(e);
            Vec2 b = !world.empty() && chance(0.7) ? world[pick(world.size())].world : randomPoint(e);
            Vec2 a2 = randomPoint(e), b2 = randomPoint(e);
            pending_.push_back("touch 0 down " + point(a));
            pending_.push_back("touch 1 down " + point(b));
            pending_.push_back("touch 0 move " + point(a2) + " in " + secs(uniform(0.1, 1)));
            pending_.push_back("touch 1 move " + point(b2) + " in " + secs(uniform(0.1, 1)));
            bool firstUp = chance(0.5);
            // Each finger is lifted where its own glide ended, so the lift adds no jump.
            pending_.push_back("touch " + std::string(firstUp ? "0" : "1") + " up " + point(firstUp ? a2 : b2));
            pending_.push_back("touch " + std::string(firstUp ? "1" : "0") + " up " + point(firstUp ? b2 : a2));
        } else if (r < 74) {
            // One time in five the key is held: the release is queued right along with the press,
            // so no other input comes between them.
            pending_.push_back(chance(0.8) ? "key back" : "key back down");
            if (pending_.back() == "key back down") {
                pending_.push_back("wait " + secs(uniform(0.05, 1)));
                pending_.push_back("key back up");
            }
        } else if (r < 77) {
            // Only the pause and its wait are queued here. The flag makes the next plan the
            // "resume", so nothing else is played in the background.
            paused_ = true;
            pending_.push_back("pause");
            pending_.push_back("wait " + secs(uniform(0.1, 5)));
        } else if (r < 81) {
            network_ = !network_;
            pending_.push_back(network_ ? "network on" : "network off");
        } else if (r < 87) {
            // The settings panel: its button, then a few of the switches inside.
            if (GameObject* b = findTarget(e, "SettingPopup/SettingButton"); b && b->uiRect()) {
                Spot s{e.screenToWorld(e.uiScreenRect(*b).center()), b->path(), true, false};
                pending_.push_back("tap " + point(s.world) + note(s));
                settingsTaps_ = 1 + static_cast<int>(pick(4));
            } else {
                pending_.push_back("wait " + secs(uniform(0.05, 0.5)));
            }
        } else {
            pending_.push_back("wait " + secs(uniform(0.05, 3)));
        }
        if (pending_.empty()) pending_.push_back("wait " + secs(uniform(0.05, 1)));
    }

    std::mt19937_64 rng_;
    std::deque<std::string> pending_;
    bool paused_ = false, network_ = true;
    int settingsTaps_ = 0;
};

std::string readFile(const std::string& path, bool* exists = nullptr) {
    std::ifstream in(path, std::ios::binary);
    // An empty file and one that can't be opened both return "", so `exists` is what tells them
    // apart.
    if (exists) *exists = static_cast<bool>(in);
    if (!in) return "";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns "" when both maps hold the same, else the first mismatch in key order. With a = 1 wanted
// and a = 2 found it says "a is 2, the game wrote 1". Keys found only in `got` are reported last.
std::string firstDifference(const std::map<std::string, std::int32_t>& want,
                            const std::map<std::string, std::int32_t>& got) {
    for (auto& [k, v] : want) {
        auto it = got.find(k);
        if (it == got.end()) return k + " (" + std::to_string(v) + ") is missing";
        if (it->second != v) return k + " is " + std::to_string(it->second) + ", the game wrote " + std::to_string(v);
    }
    for (auto& [k, v] : got)
        if (!want.count(k)) return k + " (" + std::to_string(v) + ") was never written";
    return "";
}

}  // namespace

/// The play-script line that starts a replay on `shape`.
std::string screenLine(const ScreenShape& shape) {
    auto n = [](float v) { return std::to_string(static_cast<long>(v)); };
    const platform::Rect& s = shape.safeArea;
    return "screen " + n(shape.screen.x) + " " + n(shape.screen.y) + " safe " + n(s.min.x) + " " + n(s.min.y) + " " +
           n(s.max.x) + " " + n(s.max.y) + "\n";
}

MonkeyReport runMonkey(const SessionOptions& base, const MonkeyOptions& o) {
    MonkeyReport rep;
    if (base.prefsPath.empty()) throw std::runtime_error("monkey play needs a settings file");
    installCrashReport();
    // The crash handlers read the script through this pointer, so `rep` has to stay in place until
    // it is cleared at the end.
    g_script = &rep.script;
    Generator gen(o.seed);
    const double dt = 1.0 / base.fps;
    std::map<std::string, std::int32_t> before;  // what the previous launch had written
    std::vector<std::string> buildList;
    std::string scene = o.firstScene;
    std::size_t firstShape = 0;  // the shapes come in turn from a random one

    while (rep.passed && rep.seconds < o.seconds) {
        double launchSeconds = 0;
        // Called for the first launch too, since it also draws the length; only its scene is
        // ignored then, in favour of the one in the options.
        std::string next = gen.launch(buildList, rep.sceneFrames, launchSeconds, o.launchSeconds);
        if (rep.launches > 0) scene = next;
        double launchEnd = rep.seconds + launchSeconds;
        // Read before the session opens, so it holds the settings a replay of this launch has to
        // start from.
        rep.prefsAtLaunch = readFile(base.prefsPath);
        rep.sceneAtLaunch = scene;
        // Every launch after the first plays on the next of the screen shapes, so that a run of a
        // few minutes meets every shape; the first keeps the profile's screen.
        SessionOptions launchOptions = base;
        const ScreenShape* shape = nullptr;
        if (rep.launches > 0 && o.everyScreenShape) {
            if (rep.launches == 1) firstShape = gen.firstOf(std::size(kScreenShapes));
            // `launches` is not yet counted up here, so it is 1 on the second launch. If
            // firstShape is 2, the second launch takes shape 2 and the third shape 3, wrapping
            // around at the end of the table.
            shape =
                &kScreenShapes[(firstShape + static_cast<std::size_t>(rep.launches) - 1) % std::size(kScreenShapes)];
            launchOptions.profile.screen = shape->screen;
            launchOptions.profile.safeArea = shape->safeArea;
        }
        ++rep.shapeLaunches[shape ? shape->name : "the profile's screen"];
        rep.script = "# monkey seed " + std::to_string(o.seed) + ", launch " + std::to_string(rep.launches + 1) +
                     (scene.empty() ? "" : ", from " + scene) + (shape ? std::string(", on ") + shape->name : "") +
                     "\n";
        if (shape) rep.script += screenLine(*shape);
        ++rep.launches;
        // Declared outside the try block because the trace listener refers to it, and so outlives
        // the session. The listener only collects; the failure is thrown from the frame hook.
        std::vector<std::string> unexpected;
        double stuckFor = 0;
        rep.trace.clear();
        try {
            Session session(launchOptions);
            Engine& e = session.engine();
            // The loading screen opens the scene routing asked for; alone it has nowhere to go.
            buildList.clear();
            for (const std::string& s : e.buildList())
                if (s != "LoadingMenu") buildList.push_back(s);
            // `launches` now includes this launch, so the first one, which has nothing to compare
            // with, is left out. The check comes before start(), while the settings are as they
            // were loaded.
            if (rep.launches > 1)
                if (std::string d = firstDifference(before, e.settings().values()); !d.empty())
                    throw MonkeyFailure("after the relaunch a setting was lost: " + d);
            e.trace().addListener([&](const std::string& line) {
                if (o.keepTrace) rep.trace.push_back(line);
                // "<time> error <text>"
                auto a = line.find(' ');
                // For "12.5 error text" the space is at 4, "error " is compared at 5, and the text
                // starts at 11. Lines of other kinds are left alone.
                if (a == std::string::npos || line.compare(a + 1, 6, "error ") != 0) return;
                std::string text = line.substr(a + 7);
                if (expectedErrorLine(text)) ++rep.expectedErrors;
                else unexpected.push_back(line);
            });
            session.start(scene);
            std::unique_ptr<platform::WindowBackend> none = platform::openWindowless();
            none->attach(e);
            FrameLoopOptions lo;
            lo.source = FrameSource::Script;
            // With no budget of real time set, each step runs a single frame, as fast as the
            // machine can.
            lo.virtualClock = true;
            FrameLoop loop(session, *none, lo);
            loop.afterFrame = [&] {
                ++rep.frames;
                rep.seconds += dt;
                // This tally steers Generator::launch() towards the scenes played least, and gives
                // the shares in the summary.
                ++rep.sceneFrames[e.activeScene() ? e.activeScene()->name() : "(none)"];
                if (o.afterFrame) o.afterFrame(e);
                if (!unexpected.empty())
                    throw MonkeyFailure("an error line the game does not expect: " + unexpected.front());
                std::string why = gen.paused() ? "" : stuckReason(e);
                // Adds up only unbroken stuck time: one frame without a reason, or a pause, starts
                // it again from 0. At 60 fps, 120 stuck frames in a row make 2 s.
                stuckFor = why.empty() ? 0 : stuckFor + dt;
                if (stuckFor >= o.stuckSeconds) {
                    char b[64];
                    std::snprintf(b, sizeof b, " (for %.0f s)", o.stuckSeconds);
                    throw MonkeyFailure(why + b);
                }
                bool exists = false;
                std::string text = readFile(base.prefsPath, &exists);
                std::map<std::string, std::int32_t> onDisk;
                // A missing file is no failure in itself, as a fresh run has none yet. It leaves
                // `onDisk` empty, which the next check reports if saved values should be there.
                if (exists && !platform::SettingsStore::parse(text, onDisk))
                    throw MonkeyFailure("the settings file no longer reads");
                // While the store is dirty, memory may rightly be ahead of the file, so the two
                // are compared only when nothing is waiting to be written.
                if (!e.settings().dirty())
                    if (std::string d = firstDifference(e.settings().values(), onDisk); !d.empty())
                        throw MonkeyFailure("the settings file does not hold what the game wrote: " + d);
            };
            // One generated line at a time, each aimed at what the game shows once the last is done.
            loop.moreCommands = [&]() -> std::optional<std::vector<PlayCommand>> {
                // The limits are tested between commands only, so a long wait or drag runs to its
                // end and may carry a launch a little past them.
                if (!(rep.seconds < o.seconds && rep.seconds < launchEnd && !e.device().quitRequested()))
                    return std::nullopt;
                std::string line = gen.next(e);
                // Added before the line is parsed and run, so that the line that fails or crashes
                // the game is in the printed script.
                rep.script += line + "\n";
                ++rep.commands;
                return parsePlayScript(line);
            };
            // Starts with no commands, so the loop asks moreCommands for the first line right
            // here. The hooks must therefore be set before this call.
            loop.play({});
            loop.runToEnd();
            none->detach();
            // Taken from memory while the session still exists; the next launch compares what it
            // loads with this.
            before = e.settings().values();
            rep.script += e.device().quitRequested() ? "# the game quit here\n" : "# the launch ends here\n";
        } catch (const MonkeyFailure& f) {
            rep.passed = false;
            rep.failure = f.what();
        } catch (const PlayError& f) {
            rep.passed = false;
            rep.failure = std::string("a monkey line failed: ") + f.what();
        } catch (const std::exception& f) {
            rep.passed = false;
            rep.failure = std::string("the game threw: ") + f.what();
        }
    }
    // `rep` is about to leave this function, so a later crash must not print through the pointer.
    g_script = nullptr;
    return rep;
}

// Returns 0 when the run passed, 1 when a check failed or the game threw, and 2 when the run could
// not be set up.
int runMonkeyCommand(const Options& o, SessionOptions so) {
    // A settings file of its own unless one is named: the checks read it after every frame.
    std::filesystem::path tmp;
    if (so.prefsPath.empty()) {
        // mkdtemp() writes the final name over the X's, so this must be a writable array.
        char dir[] = "/tmp/slime-monkey-XXXXXX";
        if (!::mkdtemp(dir)) {
            std::fprintf(stderr, "slime: cannot make a folder for the monkey's settings file\n");
            return 2;
        }
        tmp = dir;
        so.prefsPath = (tmp / "settings.txt").string();
    }
    so.echoLogs = false;  // the trace has them; stderr keeps the summary readable
    MonkeyOptions mo;
    mo.seed = o.monkeySeed;
    mo.seconds = o.seconds;
    mo.firstScene = o.scene;
    MonkeyReport r;
    try {
        r = runMonkey(so, mo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slime: %s\n", e.what());
        return 2;
    }
    std::string scenes;
    for (auto& [name, frames] : r.sceneFrames) {
        char b[96];
        // 150 of 600 frames print as 25%. The divisor is at least 1, so a run that failed before
        // its first frame doesn't divide by zero.
        std::snprintf(b, sizeof b, "%s%s %.0f%%", scenes.empty() ? "" : ", ", name.c_str(),
                      100.0 * static_cast<double>(frames) / static_cast<double>(std::max(1L, r.frames)));
        scenes += b;
    }
    std::fprintf(
        stderr,
        "monkey: seed %llu: %.1f s in %ld launch%s on %zu screen shapes, %ld commands, %ld frames, %ld expected error lines; scenes: %s\n",
        o.monkeySeed, r.seconds, r.launches, r.launches == 1 ? "" : "es", r.shapeLaunches.size(), r.commands, r.frames,
        r.expectedErrors, scenes.c_str());
    if (!tmp.empty()) {  // a failure prints the file the failing launch started from
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
    }
    if (r.passed) {
        std::fprintf(stderr, "monkey: seed %llu passed\n", o.monkeySeed);
        return 0;
    }
    // Options are added only where they differ from the values tested here. `seed` is the game's
    // own seed; the monkey's is not needed, as its input is already written out in the script.
    std::string replay = "slime --headless --prefs monkey.prefs --play monkey.play";
    if (!r.sceneAtLaunch.empty()) replay += " --scene " + r.sceneAtLaunch;
    if (o.seed != 1) replay += " --seed " + std::to_string(o.seed);
    if (o.fps != 60) replay += " --fps " + std::to_string(o.fps);
    if (!o.profileFile.empty()) replay += " --profile " + o.profileFile;
    // Settings and script both belong to the last launch alone, so a replay starts there and skips
    // the launches before it.
    std::fprintf(stderr,
                 "monkey: seed %llu FAILED after %.3f s of play (launch %ld): %s\n"
                 "monkey: to replay, save the two parts below as monkey.prefs and monkey.play, then run\n"
                 "monkey:   %s --trace -\n"
                 "--- monkey.prefs\n%s"
                 "--- monkey.play\n%s"
                 "--- end\n",
                 o.monkeySeed, r.seconds, r.launches, r.failure.c_str(), replay.c_str(), r.prefsAtLaunch.c_str(),
                 r.script.c_str());
    return 1;
}

}  // namespace app

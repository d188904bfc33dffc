#ifdef SLIME_HAVE_SDL
#include "app/desktop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/frame_loop.h"
#include "app/frame_pacing.h"
#include "app/play_script.h"
#include "app/run_plan.h"
#include "app/runner.h"
#include "app/session.h"
#include "app/session_recorder.h"
#include "platform/window/backend.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
// Start-up is measured from here: static initialisation is the first thing the process does.
const Clock::time_point g_processStart = Clock::now();

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// Frame times: the frame's work (events, game, drawing; neither presenting nor the wait for the
/// next frame), the drawing alone in wall-clock and in CPU time, and presenting, which with vsync
/// waits for the display and so is kept out of the other figures.
class FrameStats {
public:
    struct Sample {
        float frame, draw, drawCpu, present;  // milliseconds
    };
    void frameDone(const Sample& s, Clock::time_point end, const std::string& scene) {
        if (first_ < 0) first_ = seconds(end - g_processStart) * 1000;
        all_.push_back(s);
        if (!scene.empty()) perScene_[scene].push_back(s);
    }
    void print(std::FILE* out, const char* renderer, platform::ViewMapping view) const {
        if (all_.empty()) {
            std::fprintf(out, "slime: no frames drawn\n");
            return;
        }
        platform::Rect v = view.viewRect();
        std::fprintf(out, "slime: %zu frames drawn (%s renderer, view %.0fx%.0f); first frame %.0f ms after start\n",
                     all_.size(), renderer, v.max.x - v.min.x, v.max.y - v.min.y, first_);
        std::fprintf(out, "slime:   %-18s %7s  %-24s %-24s %-22s %s\n", "", "frames", "work p50/p99/max ms",
                     "drawing p50/p99/max ms", "drawing CPU p50/p99 ms", "present p50/p99 ms");
        line(out, "all scenes", all_);
        for (auto& [scene, samples] : perScene_) line(out, scene.c_str(), samples);
    }

private:
    static void line(std::FILE* out, const char* name, const std::vector<Sample>& samples) {
        std::vector<float> f, d, c, p;
        for (const Sample& s : samples) {
            f.push_back(s.frame);
            d.push_back(s.draw);
            c.push_back(s.drawCpu);
            p.push_back(s.present);
        }
        FrameTimes a = summarizeFrameTimes(f), b = summarizeFrameTimes(d), k = summarizeFrameTimes(c),
                   v = summarizeFrameTimes(p);
        std::fprintf(out,
                     "slime:   %-18s %7zu  %6.2f %6.2f %8.2f   %6.2f %6.2f %8.2f   %6.2f %6.2f          %6.2f %6.2f\n",
                     name, samples.size(), a.p50, a.p99, a.max, b.p50, b.p99, b.max, k.p50, k.p99, v.p50, v.p99);
    }
    std::vector<Sample> all_;
    std::map<std::string, std::vector<Sample>> perScene_;
    double first_ = -1;
};

/// One PNG per scene visit, taken once the scene has run for a second, and one per stage of the
/// decoration scene (a child of a "...ToolScene" root shown), a second after it opens.
class Screenshots {
public:
    /// `quiet` (--quiet): a picture written is not announced; a failure still is.
    Screenshots(std::string dir, bool quiet) : dir_(std::move(dir)), quiet_(quiet) {
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        if (ec)
            std::fprintf(stderr, "slime: cannot make the screenshot folder %s: %s\n", dir_.c_str(),
                         ec.message().c_str());
    }
    void afterDraw(platform::Engine& e, platform::WindowBackend& b) {
        if (dir_.empty()) return;
        if (listening_ != &e) {
            listening_ = &e;
            e.trace().addListener([this, &e](const std::string& line) { noteStage(e, line); });
        }
        platform::Scene* s = e.activeScene();
        if (s != scene_) {
            scene_ = s;
            start_ = e.time().realTime();
            taken_ = false;
            stage_.clear();
        }
        if (!named_.empty()) {
            std::string path = (std::filesystem::path(dir_) / (named_ + ".png")).string();
            named_.clear();
            if (b.saveScreenshot(path)) {
                if (!quiet_) std::fprintf(stderr, "slime: screenshot %s\n", path.c_str());
            } else std::fprintf(stderr, "slime: could not write the screenshot %s\n", path.c_str());
        }
        if (!s || taken_ || e.time().realTime() - start_ < 1.0 - 1e-6) return;
        taken_ = true;
        char name[32];
        std::snprintf(name, sizeof name, "%02d-", ++count_);
        std::string path =
            (std::filesystem::path(dir_) / (name + s->name() + (stage_.empty() ? "" : "-" + stage_) + ".png")).string();
        if (b.saveScreenshot(path)) {
            if (!quiet_) std::fprintf(stderr, "slime: screenshot %s\n", path.c_str());
        } else std::fprintf(stderr, "slime: could not write the screenshot %s\n", path.c_str());
    }
    /// A new game starts in the same window.
    void newGame() { scene_ = nullptr; }

private:
    /// "<t> active Scene/XToolScene/Stage 1": a stage opened; its picture follows a second later.
    void noteStage(platform::Engine& e, const std::string& line) {
        if (auto s = line.find(" shot "); s != std::string::npos && line.find(' ') == s) {
            named_ = line.substr(s + 6);
            return;
        }
        auto at = line.find(" active ");
        if (at == std::string::npos || line.size() < 2 || line.compare(line.size() - 2, 2, " 1") != 0) return;
        std::string path = line.substr(at + 8, line.size() - at - 10);
        auto a = path.find('/'), b = a == std::string::npos ? a : path.find('/', a + 1);
        if (b == std::string::npos || path.find('/', b + 1) != std::string::npos) return;
        std::string root = path.substr(a + 1, b - a - 1);
        if (root.size() < 9 || root.compare(root.size() - 9, 9, "ToolScene") != 0) return;
        stage_ = path.substr(b + 1);
        start_ = e.time().realTime();
        taken_ = false;
    }
    std::string dir_;
    bool quiet_ = false;
    std::string stage_;
    std::string named_;  // a play script's `shot`, taken after the next draw
    platform::Engine* listening_ = nullptr;
    platform::Scene* scene_ = nullptr;
    double start_ = 0;
    bool taken_ = true;
    int count_ = 0;
};

/// Paces the window: after a step that drew, the frame's statistics, and a wait for the rest of
/// the frame unless presenting waits for the display; after one that did not (minimised: the
/// game goes on, the drawing waits), a frame's sleep.
struct Pacing {
    const Options& options;
    platform::WindowBackend& backend;
    FrameStats& stats;

    void afterStep(platform::Engine& e, const FrameLoop& loop, Clock::time_point begin) {
        const double frame = 1.0 / options.fps;
        auto due = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame));
        if (!loop.drew()) {
            std::this_thread::sleep_until(due);
            return;
        }
        Clock::time_point end = Clock::now();
        const double present = loop.presentSeconds();
        stats.frameDone(
            {static_cast<float>((seconds(end - begin) - present) * 1000), static_cast<float>(loop.drawSeconds() * 1000),
             static_cast<float>(loop.drawCpuSeconds() * 1000), static_cast<float>(present * 1000)},
            end, e.activeScene() ? e.activeScene()->name() : "");
        // Pace by the clock unless presenting really waits for the display: some drivers say
        // they do and then return at once, so keep checking.
        if (trustVsync && backend.presentWaitsForDisplay() && lastEnd != Clock::time_point{}) {
            fastFrames = seconds(end - lastEnd) < frame * 0.5 ? fastFrames + 1 : 0;
            if (fastFrames > 30) trustVsync = false;
        }
        lastEnd = end;
        if (!trustVsync || !backend.presentWaitsForDisplay()) {
            if (due > end) std::this_thread::sleep_until(due);
            lastEnd = std::max(end, due);
        }
    }
    bool trustVsync = true;
    int fastFrames = 0;
    Clock::time_point lastEnd{};
};

/// Keeps the window wired to one game for as long as that game lives.
class Attached {
public:
    Attached(platform::WindowBackend& b, platform::Engine& e) : b_(b) { b_.attach(e); }
    ~Attached() { b_.detach(); }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    platform::WindowBackend& b_;
};

const int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};

// What a crash leaves: the session so far, beside the settings. Set while a game runs.
std::atomic<SessionRecorder*> g_crashRecorder{nullptr};
std::string g_crashPath;
std::string g_crashMessage;  ///< the line that says where, made before any crash
std::string g_crashFailed;   ///< the line that says it could not be written, made before too

/// Writes the session so far beside the settings and says where; false when it could not.
bool writeCrashRecording() {
    SessionRecorder* r = g_crashRecorder.load();
    if (!r || g_crashPath.empty()) return false;
    std::string why;
    if (!r->save(g_crashPath, &why)) {
        std::fprintf(stderr, "slime: %s\n", why.c_str());
        return false;
    }
    std::fputs(g_crashMessage.c_str(), stderr);
    return true;
}

/// A crash: the recording is written with open, write and rename alone (whatever the game was
/// doing, even inside malloc), one line says where, then the signal takes its course.
extern "C" void onFatalSignal(int sig) {
    static volatile std::sig_atomic_t once = 0;
    if (!once) {
        once = 1;
        SessionRecorder* r = g_crashRecorder.load();
        const std::string& line = r && r->writeAfterCrash() ? g_crashMessage : g_crashFailed;
        ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
        (void)ignored;
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

/// The handler runs on a stack of its own, so a stack overflow is written down too.
void installCrashHandler() {
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = onFatalSignal;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals) ::sigaction(sig, &sa, nullptr);
}

}  // namespace

int runDesktop(const Options& o) {
    if (!o.recordFile.empty() && o.autoplay == "all") {
        std::fprintf(stderr, "slime: --record writes one game; give --autoplay one style\n");
        return 2;
    }
    std::optional<RunPlan> plan = planRun(o, false);
    if (!plan) return 2;
    const bool scripted = plan->games.front().scripted;
    const bool recordAsked = !o.recordFile.empty();

    platform::WindowOptions wo;
    wo.scripted = scripted;
    wo.recording = recordAsked;
    if (o.windowWidth > 0) {
        wo.width = o.windowWidth;
        wo.height = o.windowHeight;
    }
    wo.storeWebPage = plan->games.front().options.profile.storeWebPage;
    wo.iconPath = plan->games.front().options.assetsDir + "/icon.png";
    std::string why;
    std::unique_ptr<platform::WindowBackend> backend = platform::openWindow(wo, &why);
    if (!backend) {
        std::fprintf(stderr,
                     "slime: no display to open a window on (%s); without one run --headless [--play FILE] "
                     "[--trace FILE|-] [--profile FILE], or set SDL_VIDEODRIVER=offscreen for screenshots\n",
                     why.c_str());
        return 3;
    }

    FrameStats stats;
    platform::FrameProfile phases;  // the engine's frames of every game played
    Screenshots shots(o.screenshotDir, o.quiet);
    Pacing pacing{o, *backend, stats};
    // Every game is recorded as it goes: --record keeps it, and a crash leaves it beside the
    // settings. The recorder outlives the engine it listens to.
    std::unique_ptr<SessionRecorder> recording;
    const std::string prefsPath = plan->games.front().options.prefsPath;
    g_crashPath = crashRecordingPath(
        std::filesystem::path(prefsPath.empty() ? defaultPrefsPath() : prefsPath).parent_path().string());
    g_crashMessage = "slime: the session so far is recorded in " + g_crashPath + " (replay: slime --headless --play " +
                     g_crashPath + ")\n";
    g_crashFailed = "slime: the crash could not be recorded in " + g_crashPath + "\n";
    installCrashHandler();
    int code = 0;
    std::string current = o.playFile;
    try {
        for (PlannedGame& game : plan->games) {
            current = game.script;
            Session session(game.options);
            g_crashRecorder.store(nullptr);  // the old recorder goes below
            recording = std::make_unique<SessionRecorder>(
                SessionRecorder::Header{game.options.seed, game.profileFile, game.options.fps});
            recording->listen(session.engine());
            recording->prepareCrashFile(g_crashPath);
            g_crashRecorder.store(recording.get());
            Attached wired(*backend, session.engine());
            shots.newGame();
            session.start();
            FrameLoopOptions lo;
            lo.source = game.scripted ? FrameSource::Script : recordAsked ? FrameSource::Recorded : FrameSource::Live;
            lo.speed = o.speed;
            if (o.secondsGiven && !game.scripted) lo.maxGameSeconds = o.seconds;
            FrameLoop loop(session, *backend, lo);
            loop.afterFrame = [&] { recording->frameRan(); };
            loop.afterDraw = [&] { shots.afterDraw(session.engine(), *backend); };
            if (game.scripted) loop.play(std::move(game.commands));
            const Clock::time_point started = Clock::now();
            for (;;) {
                Clock::time_point begin = Clock::now();
                if (!loop.step(seconds(begin - started))) break;
                pacing.afterStep(session.engine(), loop, begin);
            }
            phases.merge(session.engine().profile());
            if (loop.ended() == FrameLoop::End::WindowClosed && game.scripted) {
                std::fprintf(stderr, "slime: the window was closed before %s had run to its end\n",
                             game.script.c_str());
                code = 1;
                break;
            }
        }
    } catch (const PlayError& e) {
        std::fprintf(stderr, "slime: %s\n", playErrorLine(e, current).c_str());
        code = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slime: %s\n", e.what());
        writeCrashRecording();  // the game itself failed: what led there is worth keeping
        code = 1;
    }
    for (int sig : kFatalSignals) std::signal(sig, SIG_DFL);
    g_crashRecorder.store(nullptr);
    if (recordAsked && recording) {
        std::string why;
        if (recording->save(o.recordFile, &why)) {
            std::fprintf(stderr, "slime: the session is recorded in %s\n", o.recordFile.c_str());
        } else {
            std::fprintf(stderr, "slime: %s\n", why.c_str());
            code = code ? code : 1;
        }
    }
    if (o.stats) {
        std::FILE* out = plan->trace == stdout ? stderr : stdout;
        stats.print(out, backend->rendererName(), backend->view());
        phases.print(out, "slime:   ");
    }
    backend.reset();
    return code;
}

}  // namespace app
#endif  // SLIME_HAVE_SDL

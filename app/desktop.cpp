#ifdef SLIME_HAVE_SDL
#include "app/desktop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/data_dirs.h"
#include "app/frame_pacing.h"
#include "app/launch_seed.h"
#include "app/play_script.h"
#include "app/runner.h"
#include "app/session.h"
#include "app/session_recorder.h"
#include "app/slime_styles.h"
#include "platform/sdl/desktop_backend.h"
#include "platform/sdl/image_io.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
// Start-up is measured from here: static initialisation is the first thing the process does.
const Clock::time_point g_processStart = Clock::now();

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// CPU time of this thread: what a frame costs on one core, whatever else the machine runs.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// Frame times: the whole frame (events, game, drawing, presenting; not the wait for the next
/// frame) and the drawing alone (draw and present), in wall-clock and in CPU time.
class FrameStats {
public:
    struct Sample {
        float frame, draw, drawCpu;  // milliseconds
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
        std::fprintf(out, "slime:   %-18s %7s  %-24s %-24s %s\n", "", "frames", "frame p50/p99/max ms", "drawing p50/p99/max ms",
                     "drawing CPU p50/p99 ms");
        line(out, "all scenes", all_);
        for (auto& [scene, samples] : perScene_) line(out, scene.c_str(), samples);
    }

private:
    static void line(std::FILE* out, const char* name, const std::vector<Sample>& samples) {
        std::vector<float> f, d, c;
        for (const Sample& s : samples) {
            f.push_back(s.frame);
            d.push_back(s.draw);
            c.push_back(s.drawCpu);
        }
        FrameTimes a = summarizeFrameTimes(f), b = summarizeFrameTimes(d), k = summarizeFrameTimes(c);
        std::fprintf(out, "slime:   %-18s %7zu  %6.2f %6.2f %8.2f   %6.2f %6.2f %8.2f   %6.2f %6.2f\n", name, samples.size(), a.p50,
                     a.p99, a.max, b.p50, b.p99, b.max, k.p50, k.p99);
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
        if (ec) std::fprintf(stderr, "slime: cannot make the screenshot folder %s: %s\n", dir_.c_str(), ec.message().c_str());
    }
    void afterDraw(platform::Engine& e, platform::sdl::DesktopBackend& b) {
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
            if (platform::sdl::writePng(path, b.capture())) { if (!quiet_) std::fprintf(stderr, "slime: screenshot %s\n", path.c_str()); }
            else std::fprintf(stderr, "slime: could not write the screenshot %s\n", path.c_str());
        }
        if (!s || taken_ || e.time().realTime() - start_ < 1.0 - 1e-6) return;
        taken_ = true;
        char name[32];
        std::snprintf(name, sizeof name, "%02d-", ++count_);
        std::string path = (std::filesystem::path(dir_) / (name + s->name() + (stage_.empty() ? "" : "-" + stage_) + ".png")).string();
        if (platform::sdl::writePng(path, b.capture())) { if (!quiet_) std::fprintf(stderr, "slime: screenshot %s\n", path.c_str()); }
        else std::fprintf(stderr, "slime: could not write the screenshot %s\n", path.c_str());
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

struct Loop {
    const Options& options;
    platform::sdl::DesktopBackend& backend;
    FrameStats& stats;
    Screenshots& shots;

    /// Draws, takes a due screenshot, shows the frame, and waits out the rest of the frame when
    /// the renderer does not wait for the display itself.
    void show(platform::Engine& e, Clock::time_point begin) {
        if (!backend.visible()) {
            // Minimised: the game goes on, the drawing waits.
            std::this_thread::sleep_until(begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.fps)));
            return;
        }
        Clock::time_point drawStart = Clock::now();
        double cpuStart = threadCpuSeconds();
        backend.draw();
        shots.afterDraw(e, backend);
        backend.present();
        Clock::time_point end = Clock::now();
        stats.frameDone({static_cast<float>(seconds(end - begin) * 1000), static_cast<float>(seconds(end - drawStart) * 1000),
                         static_cast<float>((threadCpuSeconds() - cpuStart) * 1000)},
                        end, e.activeScene() ? e.activeScene()->name() : "");
        // Pace by the clock unless presenting really waits for the display: some drivers say
        // they do and then return at once, so keep checking.
        const double frame = 1.0 / options.fps;
        if (trustVsync && backend.presentWaitsForVsync() && lastEnd != Clock::time_point{}) {
            fastFrames = seconds(end - lastEnd) < frame * 0.5 ? fastFrames + 1 : 0;
            if (fastFrames > 30) trustVsync = false;
        }
        lastEnd = end;
        if (!trustVsync || !backend.presentWaitsForVsync()) {
            auto due = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame));
            if (due > end) std::this_thread::sleep_until(due);
            lastEnd = std::max(end, due);
        }
    }
    bool trustVsync = true;
    int fastFrames = 0;
    Clock::time_point lastEnd{};

    /// Live play: real time, until the window closes, the game quits, or --seconds pass. A
    /// session being recorded runs whole frames of 1/fps paced by the clock, as a play script
    /// does, so that its headless replay runs the very same frames.
    void live(Session& s) {
        platform::Engine& e = s.engine();
        double limit = options.secondsGiven ? options.seconds : std::numeric_limits<double>::infinity();
        ScriptPacer pacer(options.fps, 1);
        Clock::time_point prev = Clock::now();
        while (backend.pollEvents()) {
            Clock::time_point begin = Clock::now();
            if (!options.recordFile.empty()) {
                pacer.elapse(seconds(begin - prev));
                for (; pacer.frameDue() && !e.device().quitRequested(); pacer.frameRun()) {
                    s.step();
                    frameRan();
                }
            } else {
                e.frame(liveFrameSeconds(seconds(begin - prev)));
                frameRan();
            }
            prev = begin;
            if (e.device().quitRequested()) break;
            show(e, begin);
            if (e.time().realTime() >= limit) break;
        }
    }
    /// Every frame the engine has run, whoever ran it. The recorder counts it first: what the
    /// window does after the frame (touches let go, the screen fitted) belongs to the next one.
    void frameRan() {
        if (recorder) recorder->frameRan();
        backend.afterFrame();
    }
    SessionRecorder* recorder = nullptr;

    /// A play script: game frames of 1/fps seconds, `speed` times as many per real second.
    /// Returns false when the window was closed first.
    bool scripted(Session& s, PlayScriptPlayer& player, const std::vector<PlayCommand>& commands) {
        platform::Engine& e = s.engine();
        player.begin(commands);
        bool more = player.advance();
        ScriptPacer pacer(options.fps, options.speed);
        Clock::time_point prev = Clock::now();
        while (more) {
            if (!backend.pollEvents()) return false;
            Clock::time_point begin = Clock::now();
            pacer.elapse(seconds(begin - prev));
            prev = begin;
            while (pacer.frameDue() && more) {
                player.stepFrame();
                pacer.frameRun();
                frameRan();
                more = player.advance() && !e.device().quitRequested();
            }
            show(e, begin);
        }
        return true;
    }
};

/// Keeps the window wired to one game for as long as that game lives.
class Attached {
public:
    Attached(platform::sdl::DesktopBackend& b, platform::Engine& e) : b_(b) {
        b_.attach(e);
        // In a window a frame must never wait for a downloaded picture to decode.
        e.http().settings().decodeOnWorker = true;
    }
    ~Attached() { b_.detach(); }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    platform::sdl::DesktopBackend& b_;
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

std::FILE* openTrace(const Options& o) {
    if (o.traceFile.empty()) return nullptr;
    if (o.traceFile == "-") return stdout;
    return std::fopen(o.traceFile.c_str(), "w");
}

}  // namespace

int runDesktop(const Options& o) {
    // Scripts first: a bad line is reported before any window opens.
    std::vector<std::pair<std::string, std::vector<PlayCommand>>> scripts;
    try {
        if (!o.autoplay.empty()) {
            std::vector<std::string> styles = o.autoplay == "all" ? std::vector<std::string>(kSlimeStyles.begin(), kSlimeStyles.end())
                                                                  : std::vector<std::string>{o.autoplay};
            for (const std::string& style : styles) {
                std::string path = slimeStylePlay(dataDirs().plays, style);
                scripts.emplace_back(path, loadPlayScript(path));
            }
        } else if (!o.playFile.empty()) {
            scripts.emplace_back(o.playFile, loadPlayScript(o.playFile));
        }
    } catch (const PlayError& e) {
        std::fprintf(stderr, "slime: %s\n", playErrorLine(e, o.autoplay.empty() ? o.playFile : "play script").c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slime: %s\n", e.what());
        return 2;
    }
    const bool scripted = !scripts.empty();
    const bool recordAsked = !o.recordFile.empty();
    if (recordAsked && scripts.size() > 1) {
        std::fprintf(stderr, "slime: --record writes one game; give --autoplay one style\n");
        return 2;
    }

    SessionOptions so;
    try {
        // A play script expects the fresh settings of a first launch, like the headless runner;
        // so does a recorded session, whose replay starts from them too.
        so = sessionOptions(o, scripted || recordAsked);
        so.seed = launchSeed(o.seedGiven, so.seed, !scripted);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slime: %s\n", e.what());
        return 2;
    }
    so.loadSamples = true;
    std::FILE* trace = openTrace(o);
    if (!o.traceFile.empty() && !trace) {
        std::fprintf(stderr, "slime: cannot write the trace to %s\n", o.traceFile.c_str());
        return 2;
    }
    so.traceSink = trace;
    so.keepTraceLines = false;
    // Each script's own set-up lines (seed, profile, screen), where the command line gives none.
    std::vector<SessionOptions> scriptOptions;
    std::vector<std::string> scriptProfiles;
    try {
        for (auto& [path, commands] : scripts) {
            scriptOptions.push_back(so);
            applyScriptSetup(commands, scriptOptions.back(), o.seedGiven, !o.profileFile.empty());
            scriptProfiles.push_back(o.profileFile.empty() ? scriptProfileFile(commands) : o.profileFile);
        }
    } catch (const PlayError& e) {
        std::fprintf(stderr, "slime: %s\n", playErrorLine(e, o.playFile).c_str());
        if (trace && trace != stdout) std::fclose(trace);
        return 2;
    }

    platform::sdl::BackendOptions bo;
    bo.scripted = scripted;
    bo.recording = recordAsked;
    if (o.windowWidth > 0) {
        bo.width = o.windowWidth;
        bo.height = o.windowHeight;
    }
    bo.storeWebPage = so.profile.storeWebPage;
    bo.iconPath = so.assetsDir + "/icon.png";
    std::string why;
    auto backend = platform::sdl::DesktopBackend::create(bo, &why);
    if (!backend) {
        std::fprintf(stderr,
                     "slime: no display to open a window on (%s); without one run --headless [--play FILE] "
                     "[--trace FILE|-] [--profile FILE], or set SDL_VIDEODRIVER=offscreen for screenshots\n",
                     why.c_str());
        if (trace && trace != stdout) std::fclose(trace);
        return 3;
    }

    FrameStats stats;
    Screenshots shots(o.screenshotDir, o.quiet);
    Loop loop{o, *backend, stats, shots};
    // Every game is recorded as it goes: --record keeps it, and a crash leaves it beside the
    // settings. The recorder outlives the engine it listens to.
    std::unique_ptr<SessionRecorder> recording;
    g_crashPath = crashRecordingPath(std::filesystem::path(so.prefsPath.empty() ? defaultPrefsPath() : so.prefsPath).parent_path().string());
    g_crashMessage = "slime: the session so far is recorded in " + g_crashPath + " (replay: slime --headless --play " + g_crashPath + ")\n";
    g_crashFailed = "slime: the crash could not be recorded in " + g_crashPath + "\n";
    auto record = [&](Session& session, const SessionOptions& options, const std::string& profileFile) {
        g_crashRecorder.store(nullptr);  // the old recorder goes below
        recording = std::make_unique<SessionRecorder>(SessionRecorder::Header{options.seed, profileFile, options.fps});
        recording->listen(session.engine());
        recording->prepareCrashFile(g_crashPath);
        loop.recorder = recording.get();
        g_crashRecorder.store(recording.get());
    };
    installCrashHandler();
    int code = 0;
    std::string current = o.playFile;
    try {
        if (!scripted) {
            Session session(so);
            record(session, so, o.profileFile);
            Attached wired(*backend, session.engine());
            session.start();
            loop.live(session);
        } else {
            for (std::size_t i = 0; i < scripts.size(); ++i) {
                auto& [path, commands] = scripts[i];
                current = path;
                Session session(scriptOptions[i]);
                record(session, scriptOptions[i], scriptProfiles[i]);
                Attached wired(*backend, session.engine());
                shots.newGame();
                session.start();
                PlayScriptPlayer player(session);
                bool finished = loop.scripted(session, player, commands);
                if (!finished) {
                    std::fprintf(stderr, "slime: the window was closed before %s had run to its end\n", path.c_str());
                    code = 1;
                    break;
                }
            }
        }
    } catch (const PlayError& e) {
        std::fprintf(stderr, "slime: %s\n", playErrorLine(e, current).c_str());
        code = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slime: %s\n", e.what());
        writeCrashRecording();
        code = 1;
    }
    for (int sig : kFatalSignals) std::signal(sig, SIG_DFL);
    g_crashRecorder.store(nullptr);
    loop.recorder = nullptr;
    if (recordAsked && recording) {
        std::string why;
        if (recording->save(o.recordFile, &why)) {
            std::fprintf(stderr, "slime: the session is recorded in %s\n", o.recordFile.c_str());
        } else {
            std::fprintf(stderr, "slime: %s\n", why.c_str());
            code = code ? code : 1;
        }
    }
    if (o.stats) stats.print(trace == stdout ? stderr : stdout, backend->rendererName(), backend->view());
    backend.reset();
    if (trace && trace != stdout) std::fclose(trace);
    else if (trace) std::fflush(trace);
    return code;
}

}  // namespace app
#endif  // SLIME_HAVE_SDL

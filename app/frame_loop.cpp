#include "app/frame_loop.h"

#include <chrono>
#include <ctime>

#include "platform/core/engine.h"

namespace app {

namespace {

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// CPU time of this thread: what drawing costs on one core, whatever else the machine runs.
double threadCpuSeconds() {
#ifdef __EMSCRIPTEN__
    return wallSeconds();  // one thread, and no CPU clock of its own
#else
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
#endif
}

}  // namespace

FrameLoop::FrameLoop(Session& session, platform::WindowBackend& backend, FrameLoopOptions options)
    : session_(session), backend_(backend), options_(options) {
    if (options_.source == FrameSource::Script) player_ = std::make_unique<PlayScriptPlayer>(session_);
    if (!options_.virtualClock && options_.source != FrameSource::Live)
        pacer_.emplace(session_.options().fps, options_.source == FrameSource::Script ? options_.speed : 1);
}

FrameLoop::~FrameLoop() = default;

void FrameLoop::play(std::vector<PlayCommand> commands) {
    player_->begin(std::move(commands));
    scriptMore_ = advanceScript();
}

bool FrameLoop::advanceScript() {
    for (;;) {
        if (player_->advance()) return true;
        std::optional<std::vector<PlayCommand>> next = moreCommands ? moreCommands() : std::nullopt;
        if (!next) return false;
        player_->begin(std::move(*next));
    }
}

bool FrameLoop::quitNow() const { return backend_.quitEndsRun() && session_.engine().device().quitRequested(); }

bool FrameLoop::step(double now) {
    drew_ = false;
    if (end_ != End::Running) return false;
    if (options_.source == FrameSource::Script && !scriptMore_) {
        end_ = End::ScriptDone;
        return false;
    }
    if (waiting_) {
        // The last frame waits for its pictures: it is drawn once they are in, and the wait is no
        // time of the game's.
        prev_ = now;
        draw();
        return true;
    }
    if (!backend_.pollEvents()) {
        end_ = End::WindowClosed;
        return false;
    }
    runFrames(now);
    // A person's game that quits closes at once; a script's last frame is drawn first (its last
    // `shot` is taken), and the script is over.
    const bool quit = end_ == End::Running && quitNow();
    if (quit && options_.source != FrameSource::Script) {
        end_ = End::Quit;
        return false;
    }
    draw();
    if (end_ == End::Running && options_.source == FrameSource::Script && (!scriptMore_ || quit))
        end_ = End::ScriptDone;
    if (end_ == End::Running && session_.engine().time().realTime() >= options_.maxGameSeconds) end_ = End::Limit;
    return end_ == End::Running;
}

FrameLoop::End FrameLoop::runToEnd() {
    while (step(0)) {
    }
    return end_;
}

void FrameLoop::runFrames(double now) {
    const double elapsed = prev_ < 0 ? 0 : now - prev_;
    prev_ = now;
    if (options_.source == FrameSource::Live && !options_.virtualClock) {
        session_.engine().frame(liveFrameSeconds(elapsed));
        frameRan();
        return;
    }
    if (pacer_) pacer_->elapse(elapsed);
    const double start = wallSeconds();
    for (;;) {
        if (pacer_ && !pacer_->frameDue()) return;
        if (quitNow()) return;
        if (options_.source == FrameSource::Script && !scriptMore_) return;
        if (options_.maxFrames >= 0 && frames_ >= options_.maxFrames) {
            end_ = End::Limit;
            return;
        }
        if (mayRunFrame && !mayRunFrame()) return;
        if (player_) player_->stepFrame();
        else session_.step();
        if (pacer_) pacer_->frameRun();
        frameRan();
        if (player_) scriptMore_ = advanceScript();
        // A virtual clock runs one frame a step, or as many as its budget of real time holds.
        if (!pacer_ && (options_.budgetMs <= 0 || (wallSeconds() - start) * 1000 > options_.budgetMs)) return;
    }
}

void FrameLoop::frameRan() {
    ++frames_;
    if (afterFrame) afterFrame();
    backend_.afterFrame();
}

void FrameLoop::draw() {
    if (!backend_.visible()) return;
    const double start = wallSeconds(), cpuStart = threadCpuSeconds();
    if (!backend_.draw()) {
        waiting_ = true;
        return;
    }
    waiting_ = false;
    if (afterDraw) afterDraw();
    // Presenting may wait for the display (vsync): timed on its own, so the drawing's figures
    // never hold that wait.
    const double presentStart = wallSeconds();
    drawCpuSeconds_ = threadCpuSeconds() - cpuStart;
    backend_.present();
    drew_ = true;
    drawSeconds_ = presentStart - start;
    presentSeconds_ = wallSeconds() - presentStart;
}

std::string failureLine(const std::exception_ptr& error, const std::string& script) {
    try {
        std::rethrow_exception(error);
    } catch (const PlayError& e) {
        return playErrorLine(e, script);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown failure";
    }
}

}  // namespace app

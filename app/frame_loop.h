#pragma once
// The one main-loop iteration of every way the game runs: headless runs, the monkey, the desktop
// window and the page's animation frames all call FrameLoop::step() on a WindowBackend
// (platform/window/backend.h), whichever backend it is.
//
//   step(now):  backend.pollEvents()             false: the window was closed, the run ends
//               the frames due, each one         live: engine.frame(dt);  recorded: a whole frame
//                 then afterFrame, then            of 1/fps;  scripted: the play script's next
//                 backend.afterFrame()             frame (more commands asked for as it ends)
//               backend.draw(), present()        when the backend is visible
//
// What drives the frames (the source) and what paces them (the clock) are set once, here.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_pacing.h"
#include "app/play_script.h"
#include "app/session.h"
#include "platform/window/backend.h"

namespace app {

enum class FrameSource {
    Live,      ///< a person plays: the game's time follows real time (at most 0.1 s a frame)
    Recorded,  ///< a person plays a recorded session: whole frames of 1/fps, so a replay runs the same
    Script,    ///< a play script runs the frames
};

struct FrameLoopOptions {
    FrameSource source = FrameSource::Live;
    double speed = 1;  ///< a script's game frames per frame of real time
    /// No real clock (headless runs, the page's test mode): each step runs whole frames back to
    /// back, one, or as many as fit in `budgetMs` of real time when that is above 0.
    bool virtualClock = false;
    double budgetMs = 0;
    /// The run ends after this many frames (headless --seconds); a script still running then
    /// ends with End::Limit.
    long maxFrames = -1;
    /// Live play ends once the game's real time reaches this (the desktop's --seconds).
    double maxGameSeconds = std::numeric_limits<double>::infinity();
};

class FrameLoop {
public:
    enum class End { Running, WindowClosed, Quit, ScriptDone, Limit };

    /// The backend must be attached to the session's engine (and the scene started) already.
    FrameLoop(Session& session, platform::WindowBackend& backend, FrameLoopOptions options);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    /// The play script of a Script loop; runs it up to its first frame (throws PlayError).
    void play(std::vector<PlayCommand> commands);
    /// Asked for the next commands when the script has run out; nullopt ends it (the monkey).
    std::function<std::optional<std::vector<PlayCommand>>()> moreCommands;

    /// One iteration at real time `now` (seconds, any origin): the frames due, the after-frame
    /// work, the drawing. False once the run is over (ended() says why). Exceptions of the game
    /// and PlayError pass through: failureLine() makes the one line that reports them.
    bool step(double now);
    /// Steps until the run is over (a virtual clock: real time plays no part).
    End runToEnd();

    End ended() const { return end_; }
    long frames() const { return frames_; }
    /// Whether the last step drew a frame; how long its drawing took (real and CPU time, without
    /// presenting), and presenting it (which may wait for the display).
    bool drew() const { return drew_; }
    double drawSeconds() const { return drawSeconds_; }
    double drawCpuSeconds() const { return drawCpuSeconds_; }
    double presentSeconds() const { return presentSeconds_; }
    /// A frame waits for pictures still on their way (the page): no frame runs until it is drawn.
    bool waitingForPictures() const { return waiting_; }

    /// After every frame the engine has run, before the backend's afterFrame (a recorder counts
    /// the frame first: what the window does after it belongs to the next one).
    std::function<void()> afterFrame;
    /// Asked before every whole frame: false holds the frames back till the next step (the page,
    /// while a request is out: the game's clock stands still, as in a headless run).
    std::function<bool()> mayRunFrame;
    /// Between draw() and present() (screenshots of what was drawn).
    std::function<void()> afterDraw;

private:
    void runFrames(double now);
    bool advanceScript();
    void frameRan();
    void draw();
    /// The game has quit and the backend ends the run on that.
    bool quitNow() const;

    Session& session_;
    platform::WindowBackend& backend_;
    FrameLoopOptions options_;
    std::unique_ptr<PlayScriptPlayer> player_;
    std::optional<ScriptPacer> pacer_;
    bool scriptMore_ = false;
    End end_ = End::Running;
    long frames_ = 0;
    double prev_ = -1;
    bool waiting_ = false, drew_ = false;
    double drawSeconds_ = 0, drawCpuSeconds_ = 0, presentSeconds_ = 0;
};

/// The one line that reports what ended a run: "FILE:LINE: why" for a failed play-script line
/// (FILE `script` when the error names none), else the exception's own text.
std::string failureLine(const std::exception_ptr& error, const std::string& script);

}  // namespace app

#pragma once
// Play scripts: one command a line, `#` starts a comment (see docs/play-scripts.md). The parser
// checks every line before anything runs; the player drives a Session frame by frame.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/session.h"

namespace app {

struct PlayError : std::runtime_error {
    PlayError(int line, const std::string& why, std::string file = "")
        : std::runtime_error("line " + std::to_string(line) + ": " + why),
          line(line),
          file(std::move(file)),
          why(why) {}
    int line;
    std::string file;  ///< the script the line is in ("" for a script given as text)
    std::string why;
};

/// How a failed script is reported, on every build: "FILE:LINE: why", FILE the script the line is
/// in (`script` when the error does not say).
std::string playErrorLine(const PlayError& e, const std::string& script);

enum class Verb {
    Wait,
    Tap,
    Press,
    Move,
    Release,
    Drag,
    Hold,
    Touch,
    Key,
    Pause,
    Resume,
    Network,
    Probe,
    Until,
    Shot,
    Screen,
    Seed,
    Profile,
    Overlay,
    TapGrid
};

struct PlayCommand {
    int line = 0;
    std::string file;  ///< the script the command came from (included scripts name their own)
    Verb verb = Verb::Wait;
    std::string target, target2, text;  ///< target2: drag's end; text: until's text, touch/key phase
    double seconds = 0;                 ///< wait, in, for, within
    bool hasSeconds = false;
    int finger = 0;
    int columns = 0, rows = 0;    ///< tapgrid
    bool flag = false;            ///< network on; until no ad
    bool now = false;             ///< touch, key, pause, resume: set, with no frame of its own
    float screen[6] = {};         ///< screen W H safe X0 Y0 X1 Y1
    float density = 0;            ///< screen ... density D; 0: not given, the density stays
    unsigned long long seed = 0;  ///< seed N
};

/// How deep includes may nest, and how many commands (include lines among them) a script and its
/// includes may hold in all.
constexpr int kMaxIncludeDepth = 8;
constexpr std::size_t kMaxPlayCommands = 1'000'000;

/// Parses a whole script; throws PlayError at the first bad line. `include FILE` lines read another
/// script in their place, FILE relative to the including file (`file`, or the working folder).
/// A byte-order mark at the start of a file is skipped.
std::vector<PlayCommand> parsePlayScript(const std::string& text, const std::string& file = "");
std::vector<PlayCommand> loadPlayScript(const std::string& path);

/// What the set-up lines at a script's start (`seed N`, `profile FILE`, `screen ...`) ask of the
/// session that runs it. A seed or profile given on the command line (`seedGiven`,
/// `profileGiven`) stays; a first `screen` line sets the screen the session starts with. Throws
/// PlayError when the profile cannot be read.
void applyScriptSetup(const std::vector<PlayCommand>& commands, SessionOptions& options, bool seedGiven,
                      bool profileGiven);

/// The profile a script's `profile` line names ("" when it names none).
std::string scriptProfileFile(const std::vector<PlayCommand>& commands);

/// Resolves a play-script target to a screen point; nullopt when nothing matches.
std::optional<platform::Vec2> resolveTarget(platform::Engine& e, const std::string& target);
/// Finds the object a target names (not for world points).
platform::GameObject* findTarget(platform::Engine& e, const std::string& target);
/// The probe line of an object.
std::string probeLine(platform::Engine& e, platform::GameObject& o);

class PlayScriptPlayer {
public:
    explicit PlayScriptPlayer(Session& session);
    ~PlayScriptPlayer();
    PlayScriptPlayer(const PlayScriptPlayer&) = delete;
    PlayScriptPlayer& operator=(const PlayScriptPlayer&) = delete;

    /// Runs every command; throws PlayError (with the script's line) when one fails.
    void run(const std::vector<PlayCommand>& commands);

    /// Step by step, for a loop that owns the frames (the desktop window): begin(), then
    /// `while (advance()) { stepFrame(); ... }`. advance() runs the script up to the point where
    /// it needs the next frame and returns true, or returns false once the script is done;
    /// it throws PlayError when a command fails. run() is exactly this loop.
    void begin(std::vector<PlayCommand> commands);
    bool advance();
    /// One frame of the session, then afterFrame.
    void stepFrame();
    bool finished() const;

    /// Called after every command (the end-to-end tests' stuck guard hooks in here).
    std::function<void(const PlayCommand&)> afterCommand;
    /// Called after every frame.
    std::function<void()> afterFrame;

private:
    struct Steps;  // the running script: a coroutine that suspends wherever it needs a frame
    Steps script();
    long frameCount(double seconds) const;
    platform::Vec2 point(const PlayCommand& c, const std::string& target);
    Session& session_;
    std::vector<PlayCommand> commands_;
    std::unique_ptr<Steps> steps_;
    platform::Vec2 pointer_{};
    platform::Vec2 lastTouch_[10]{};
};

}  // namespace app

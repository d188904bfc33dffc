#pragma once
// A session written down as a play script (docs/play-scripts.md) that replays it headless: what
// the engine was fed from outside (touches, the back key, pauses), each in its frame, with waits
// between, and in its first lines the set-up its replay needs (the seed, the profile, the screen
// the session started on); a screen that changed between frames (a resized window, a turned
// phone) is a `screen` line in its place. Touch positions are logical screen points
// (`screen:X,Y`) written exactly, and a held finger's every position is a `touch I down` (down
// while down moves it), so the replay feeds the engine the very same values.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/growing_text.h"
#include "platform/core/input.h"
#include "platform/core/math.h"

namespace platform {
class Device;
class Engine;
}  // namespace platform

namespace app {

/// Where a crash in `folder` leaves its recording: crashed-session.play, or when earlier crashes
/// left theirs, the next free crashed-session-N.play (N up to 9); with all ten taken, the oldest
/// of them, so a crash never overwrites the last one's record.
std::string crashRecordingPath(const std::string& folder);

class SessionRecorder final : public platform::InputObserver {
public:
    struct Header {
        std::uint64_t seed = 1;
        std::string profileFile;  ///< "" for the default device
        double fps = 60;
    };
    explicit SessionRecorder(Header header) : header_(std::move(header)) {}
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    /// What the replay cannot set up by itself, said in a comment line after the first (control
    /// characters are written as '?', so a note never makes a line of its own). Before
    /// prepareCrashFile.
    void note(const std::string& line);
    /// Records what `e` is fed from now on, and its device's screen. The recorder must outlive
    /// the engine, or stop listening first.
    void listen(platform::Engine& e);
    /// A frame of the session has run. Call it before the window's own work after the frame
    /// (touches it lets go, the screen it fits), which belongs to the next frame.
    void frameRan();

    /// The play script so far, its profile line naming the profile relative to `scriptPath`'s folder.
    std::string script(const std::string& scriptPath) const;
    /// Writes the play script to `path`; false with `error` set when it cannot be written.
    bool save(const std::string& path, std::string* error) const;

    /// Makes ready what writeAfterCrash needs (the file names and the header), so that it does
    /// nothing a signal handler may not: call it once the crash file's place is known.
    void prepareCrashFile(const std::string& path);
    /// Async-signal-safe: writes the play script so far to the prepared file (a fresh temporary
    /// file that follows no link, write, rename; platform/services/safe_file.h) and returns whether it was
    /// written.
    bool writeAfterCrash() const noexcept;

    void rawTouch(int finger, platform::Vec2 pos, bool down) override;
    void backKey(bool down) override;
    void focus(bool background) override;

private:
    /// One command that feeds the engine and runs one frame, for the frame about to run.
    void add(const std::string& command);
    /// The device's screen as the frame that just ran saw it: the first is the session's set-up
    /// line, a change later a `screen` line before that frame.
    void noteScreen();
    /// The set-up lines at the head of the script: the seed, the profile, the first screen.
    std::string setupLines(const std::string& scriptPath) const;

    const platform::Device* device_ = nullptr;
    std::string lastScreen_;
    /// The first screen line, where a crash can read it: written once, before its length is set.
    char firstScreen_[128] = {};
    std::atomic<std::size_t> firstScreenLength_{0};

    Header header_;
    std::vector<std::string> notes_;
    GrowingText body_;  ///< the commands so far (a crash reads them from a signal handler)
    std::string crashPath_, crashTemp_, crashHeader_;
    long frames_ = 0;   ///< frames the session has run
    long written_ = 0;  ///< frames the commands in body_ run
    /// The last command, whose frame has not run yet: a second change in that frame turns it
    /// into its `now` form. Double-buffered so a crash never reads one being written.
    void setPending(const std::string& command);
    char pending_[2][128] = {};
    std::atomic<std::size_t> pendingLength_[2] = {0, 0};
    std::atomic<int> pendingSlot_{0};
};

}  // namespace app

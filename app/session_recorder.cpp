#include "app/session_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/services/file_text.h"
#include "platform/services/safe_file.h"

namespace app {

namespace {

/// `wait` for a whole number of frames: frameCount() rounds it back to exactly `frames`.
std::string waitLine(long frames, double fps) {
    char buf[64];
    // One frame at 60 fps is written as 0.016667, which times 60 is 1.00002 and rounds to 1 again.
    std::snprintf(buf, sizeof buf, "wait %.6f\n", static_cast<double>(frames) / fps);
    return buf;
}

/// The `screen` line of a device's screen and safe area, read back as the very same floats.
/// The density only when it is not 1, so that a window's recordings read as they always have.
std::string screenLine(platform::Vec2 size, platform::Rect safe, float density) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, "screen %.9g %.9g safe %.9g %.9g %.9g %.9g", size.x, size.y, safe.min.x,
                          safe.min.y, safe.max.x, safe.max.y);
    if (density != 1 && n > 0 && n < static_cast<int>(sizeof buf))
        std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), " density %.9g", density);
    return std::string(buf) + "\n";
}

}  // namespace

// device_ points into the engine, so the engine must stay alive for as long as frameRan is called.
// Until listen has run, noteScreen does nothing.
void SessionRecorder::listen(platform::Engine& e) {
    e.input().observer = this;
    device_ = &e.device();
}

void SessionRecorder::noteScreen() {
    if (!device_) return;
    std::string line = screenLine(device_->screenSize(), device_->safeArea(), device_->density());
    // The first screen goes to its own buffer, not to body_, because it belongs to the set-up
    // lines ahead of all commands, where it sets the screen the session starts with.
    if (lastScreen_.empty()) {
        std::size_t n = std::min(line.size(), sizeof firstScreen_);
        std::memcpy(firstScreen_, line.data(), n);
        firstScreenLength_.store(n);
        lastScreen_ = line;
        return;
    }
    if (line == lastScreen_) return;
    lastScreen_ = line;
    // The screen changed before this frame: what else came for it is set with no frame of its
    // own, then the screen, and the frame is the next wait's.
    int slot = pendingSlot_.load();
    std::string pending(pending_[slot], pendingLength_[slot].load());
    if (frames_ < written_ && !pending.empty()) {
        body_ += pending.substr(0, pending.size() - 1) + " now\n";
        setPending("");
        // Takes back the frame the pending command had claimed. With frames_ at 10 and a touch
        // pending, written_ is 11; it returns to 10, frameRan then raises frames_ to 11, and the
        // next wait covers that one frame.
        written_ = frames_;
    } else if (frames_ > written_) {
        body_ += waitLine(frames_ - written_, header_.fps);
        written_ = frames_;
    }
    body_ += line;
}

// Fills the slot not in use and switches pendingSlot_ last, so a crash in the middle of the copy
// still leaves writeAfterCrash the previous command whole.
void SessionRecorder::setPending(const std::string& command) {
    int slot = 1 - pendingSlot_.load();
    std::size_t n = std::min(command.size(), sizeof pending_[slot]);
    std::memcpy(pending_[slot], command.data(), n);
    pendingLength_[slot].store(n);
    pendingSlot_.store(slot);
}

// After 30 quiet frames at 60 fps, a touch adds "wait 0.500000" to body_, becomes pending and sets
// written_ to 31, since playing it back takes a frame. The next frameRan brings frames_ to 31 and
// the two agree again.
void SessionRecorder::add(const std::string& command) {
    int slot = pendingSlot_.load();
    std::string pending(pending_[slot], pendingLength_[slot].load());
    if (frames_ < written_ && !pending.empty()) {
        // Another change in the same frame: the one before goes first, without a frame of its own.
        body_ += pending.substr(0, pending.size() - 1) + " now\n";  // the line without its line end
        setPending(command + "\n");
        return;
    }
    if (frames_ > written_) body_ += waitLine(frames_ - written_, header_.fps);
    setPending(command + "\n");
    written_ = std::max(written_, frames_) + 1;
}

void SessionRecorder::frameRan() {
    // Must come before the count goes up: noteScreen compares frames_ with written_ as they stood
    // before this frame.
    noteScreen();
    ++frames_;
    int slot = pendingSlot_.load();
    if (std::size_t n = pendingLength_[slot].load()) {
        body_.append(pending_[slot], n);
        setPending("");
    }
}

void SessionRecorder::rawTouch(int finger, platform::Vec2 pos, bool down) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "touch %d %s screen:%.9g,%.9g", finger, down ? "down" : "up", pos.x, pos.y);
    add(buf);
}

void SessionRecorder::backKey(bool down) { add(down ? "key back down" : "key back up"); }

void SessionRecorder::focus(bool background) { add(background ? "pause" : "resume"); }

/// The seed and profile lines of a script at `scriptPath`, the profile relative to its folder.
static std::string seedAndProfile(std::uint64_t seed, const std::string& profileFile, const std::string& scriptPath) {
    std::string out = "seed " + std::to_string(seed) + "\n";
    if (profileFile.empty()) return out;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::absolute(scriptPath, ec).parent_path();
    // A profile in /a/profiles and a script in /a/rec give "../profiles/...". When no relative
    // path exists, the result is empty and the name is written as it was given.
    fs::path rel = fs::absolute(profileFile, ec).lexically_relative(folder);
    return out + "profile " + (rel.empty() ? fs::path(profileFile) : rel).generic_string() + "\n";
}

void SessionRecorder::note(const std::string& line) { notes_.push_back(line); }

/// The header's notes as comment lines.
static std::string noteLines(const std::vector<std::string>& notes) {
    std::string out;
    for (const std::string& note : notes) {
        out += "# ";
        // A line break inside a note would end the comment and leave the rest to be parsed as
        // commands, so control characters become question marks.
        for (char ch : note) out += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f ? '?' : ch;
        out += "\n";
    }
    return out;
}

std::string SessionRecorder::setupLines(const std::string& scriptPath) const {
    return seedAndProfile(header_.seed, header_.profileFile, scriptPath) +
           std::string(firstScreen_, firstScreenLength_.load());
}

std::string SessionRecorder::script(const std::string& scriptPath) const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "# a recorded session: %ld frames at %g a second\n", frames_, header_.fps);
    std::string out = buf + noteLines(notes_) + setupLines(scriptPath);
    out += body_.str();
    // A command whose frame has not run yet is part of the script too. It already counts in
    // written_, so no wait follows it.
    int slot = pendingSlot_.load();
    out.append(pending_[slot], pendingLength_[slot].load());
    if (frames_ > written_) out += waitLine(frames_ - written_, header_.fps);
    return out;
}

bool SessionRecorder::save(const std::string& path, std::string* error) const {
    if (platform::replaceFile(path, script(path))) return true;
    if (error) *error = "cannot write the recording to " + path + ": " + std::strerror(errno);
    return false;
}

std::string crashRecordingPath(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path oldest;
    fs::file_time_type oldestTime = fs::file_time_type::max();
    for (int n = 1; n <= 10; ++n) {
        fs::path p = fs::path(folder) /
                     (n == 1 ? std::string("crashed-session.play") : "crashed-session-" + std::to_string(n) + ".play");
        if (!fs::exists(fs::symlink_status(p, ec))) return p.string();
        fs::file_time_type t = fs::last_write_time(p, ec);
        if (ec) t = fs::file_time_type::min();  // unreadable time: the first to go
        if (t < oldestTime) {
            oldestTime = t;
            oldest = p;
        }
    }
    return oldest.string();
}

void SessionRecorder::prepareCrashFile(const std::string& path) {
    crashPath_ = path;
    crashTemp_ = platform::tempPathFor(path);
    char buf[160];
    std::snprintf(buf, sizeof buf, "# a recorded session, written as the game crashed: %g frames a second\n",
                  header_.fps);
    crashHeader_ = buf + noteLines(notes_) + seedAndProfile(header_.seed, header_.profileFile, path);
}

namespace {

/// waitLine without snprintf: "wait S.UUUUUU\n" into `out` (at least 48 bytes); its length.
std::size_t waitLineSafe(long frames, double fps, char* out) noexcept {
    // Adding 0.5 rounds to the nearest microsecond. 90 frames at 60 fps give m = 1500000, so whole
    // is 1, part is 500000 and the line reads "wait 1.500000". Values outside the range become 0,
    // which keeps the line well under 48 bytes.
    double micros = static_cast<double>(frames) / fps * 1e6 + 0.5;
    unsigned long long m = micros > 0 && micros < 1e18 ? static_cast<unsigned long long>(micros) : 0;
    char digits[24];
    int n = 0;
    unsigned long long whole = m / 1000000, part = m % 1000000;
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    std::size_t k = 0;
    for (const char* p = "wait "; *p; ++p) out[k++] = *p;
    while (n > 0) out[k++] = digits[--n];
    out[k++] = '.';
    for (unsigned long long d = 100000; d > 0; d /= 10) out[k++] = static_cast<char>('0' + (part / d) % 10);
    out[k++] = '\n';
    return k;
}

}  // namespace

bool SessionRecorder::writeAfterCrash() const noexcept {
    if (crashPath_.empty()) return false;
    // What stands at the temporary name (a left-over, a planted link) is removed, never written through.
    int fd = platform::createFreshFile(crashTemp_.c_str());
    if (fd < 0) return false;
    int slot = pendingSlot_.load();
    using platform::writeAllBytes;
    bool ok = writeAllBytes(fd, crashHeader_.data(), crashHeader_.size()) &&
              writeAllBytes(fd, firstScreen_, firstScreenLength_.load()) &&
              writeAllBytes(fd, body_.data(), body_.size()) &&
              writeAllBytes(fd, pending_[slot], pendingLength_[slot].load());
    if (ok && frames_ > written_) {
        char line[48];
        ok = writeAllBytes(fd, line, waitLineSafe(frames_ - written_, header_.fps, line));
    }
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(crashTemp_.c_str(), crashPath_.c_str()) == 0) return true;
    ::unlink(crashTemp_.c_str());
    return false;
}

}  // namespace app

#include "app/session_recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include "platform/engine.h"

namespace app {

namespace {

/// `wait` for a whole number of frames: frameCount() rounds it back to exactly `frames`.
std::string waitLine(long frames, double fps) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "wait %.6f\n", static_cast<double>(frames) / fps);
    return buf;
}

}  // namespace

void SessionRecorder::listen(platform::Engine& e) { e.input().observer = this; }

void SessionRecorder::setPending(const std::string& command) {
    int slot = 1 - pendingSlot_.load();
    std::size_t n = std::min(command.size(), sizeof pending_[slot]);
    std::memcpy(pending_[slot], command.data(), n);
    pendingLength_[slot].store(n);
    pendingSlot_.store(slot);
}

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

/// The profile line of a script at `scriptPath` ("" without a profile).
static std::string profileLine(const std::string& profileFile, const std::string& scriptPath) {
    if (profileFile.empty()) return "";
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::absolute(scriptPath, ec).parent_path();
    fs::path rel = fs::absolute(profileFile, ec).lexically_relative(folder);
    return "# profile: " + (rel.empty() ? fs::path(profileFile) : rel).generic_string() + "\n";
}

std::string SessionRecorder::script(const std::string& scriptPath) const {
    std::string out = profileLine(header_.profileFile, scriptPath);
    char buf[160];
    std::snprintf(buf, sizeof buf, "# a recorded session: %ld frames at %g a second, seed %llu (replay with --seed %llu)\n",
                  frames_, header_.fps, static_cast<unsigned long long>(header_.seed),
                  static_cast<unsigned long long>(header_.seed));
    out += buf;
    out += body_.str();
    int slot = pendingSlot_.load();
    out.append(pending_[slot], pendingLength_[slot].load());
    if (frames_ > written_) out += waitLine(frames_ - written_, header_.fps);
    return out;
}

bool SessionRecorder::save(const std::string& path, std::string* error) const {
    std::string text = script(path);
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        f.flush();
        if (!f) {
            if (error) *error = "cannot write the recording to " + path;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        if (error) *error = "cannot write the recording to " + path + ": " + ec.message();
        return false;
    }
    return true;
}

void SessionRecorder::prepareCrashFile(const std::string& path) {
    crashPath_ = path;
    crashTemp_ = path + ".tmp";
    char buf[160];
    std::snprintf(buf, sizeof buf, "# a recorded session, written as the game crashed: %g frames a second, seed %llu (replay with --seed %llu)\n",
                  header_.fps, static_cast<unsigned long long>(header_.seed), static_cast<unsigned long long>(header_.seed));
    crashHeader_ = profileLine(header_.profileFile, path) + buf;
}

namespace {

bool writeAll(int fd, const char* p, std::size_t n) noexcept {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

/// waitLine without snprintf: "wait S.UUUUUU\n" into `out` (at least 48 bytes); its length.
std::size_t waitLineSafe(long frames, double fps, char* out) noexcept {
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
    int fd = ::open(crashTemp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    int slot = pendingSlot_.load();
    bool ok = writeAll(fd, crashHeader_.data(), crashHeader_.size()) && writeAll(fd, body_.data(), body_.size()) &&
              writeAll(fd, pending_[slot], pendingLength_[slot].load());
    if (ok && frames_ > written_) {
        char line[48];
        ok = writeAll(fd, line, waitLineSafe(frames_ - written_, header_.fps, line));
    }
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(crashTemp_.c_str(), crashPath_.c_str()) == 0;
}

}  // namespace app

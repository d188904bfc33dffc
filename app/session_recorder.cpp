#include "app/session_recorder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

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

void SessionRecorder::add(const std::string& command) {
    if (frames_ > written_) body_ += waitLine(frames_ - written_, header_.fps);
    else if (frames_ < written_) ++crowded_;
    body_ += command + "\n";
    written_ = std::max(written_, frames_) + 1;
}

void SessionRecorder::rawTouch(int finger, platform::Vec2 pos, bool down) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "touch %d %s screen:%.9g,%.9g", finger, down ? "down" : "up", pos.x, pos.y);
    add(buf);
}

void SessionRecorder::backKey(bool down) { add(down ? "key back down" : "key back up"); }

void SessionRecorder::focus(bool background) { add(background ? "pause" : "resume"); }

std::string SessionRecorder::script(const std::string& scriptPath) const {
    std::string out;
    if (!header_.profileFile.empty()) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path folder = fs::absolute(scriptPath, ec).parent_path();
        fs::path rel = fs::absolute(header_.profileFile, ec).lexically_relative(folder);
        out += "# profile: " + (rel.empty() ? fs::path(header_.profileFile) : rel).generic_string() + "\n";
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "# a recorded session: %ld frames at %g a second, seed %llu (replay with --seed %llu)\n",
                  frames_, header_.fps, static_cast<unsigned long long>(header_.seed),
                  static_cast<unsigned long long>(header_.seed));
    out += buf;
    if (crowded_ > 0)
        out += "# " + std::to_string(crowded_) + " changes came in a frame that had one already; they replay a frame later\n";
    out += body_;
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

}  // namespace app

/*
 * Turns each event into one stamped text line for the kept list, the sink and the listeners, and
 * gives free functions that write to the current engine's trace.
 */
#include "platform/trace.h"

#include <algorithm>

#include "platform/engine.h"

namespace platform {

void Trace::write(const std::string& kind, const std::string& words) {
    char stamp[32];
    // Without a clock the stamp is 0.000; with it at 1.5, kind "log" and words "hi" give "1.500
    // log hi".
    std::snprintf(stamp, sizeof stamp, "%.3f", clock_ ? *clock_ : 0.0);
    std::string line = std::string(stamp) + " " + kind + (words.empty() ? "" : " " + words);
    ++count_;
    if (keep_) lines_.push_back(line);
    if (sink_) { std::fputs(line.c_str(), sink_); std::fputc('\n', sink_); }
    // A sink that is stderr already got the line, so echoing would show it twice.
    if (echoLogs_ && (kind == "log" || kind == "error") && sink_ != stderr)
        std::fprintf(stderr, "%s%s\n", kind == "error" ? "error: " : "", words.c_str());
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(line);
}

int Trace::addListener(Listener l) {
    listeners_.emplace_back(nextId_, std::move(l));
    return nextId_++;
}

void Trace::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& p) { return p.first == id; }),
                     listeners_.end());
}

void Trace::flush() {
    if (sink_) std::fflush(sink_);
}

void log(const std::string& text) {
    if (Engine::exists()) Engine::current().trace().write("log", text);
    else std::fprintf(stderr, "%s\n", text.c_str());
}

void logError(const std::string& text) {
    if (Engine::exists()) Engine::current().trace().write("error", text);
    else std::fprintf(stderr, "error: %s\n", text.c_str());
}

// With no engine the line is dropped, where log and logError fall back to stderr.
void trace(const std::string& kind, const std::string& words) {
    if (Engine::exists()) Engine::current().trace().write(kind, words);
}

}  // namespace platform

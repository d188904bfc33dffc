/*
 * Turns each event into one escaped line and hands it to memory, the sink, stderr and the
 * listeners, as the settings allow. The free functions write to the current engine's trace; with
 * no engine, log and logError fall back to stderr and trace drops the event.
 */
#include "platform/core/trace.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

std::string escapeLineText(const std::string& text) {
    // Reads 0 past the end, so a multi-byte sequence cut off at the end of the text matches no
    // escape and is copied as it is.
    auto at = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    auto special = [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7f || c == 0xc2 || c == 0xe2;
    };
    if (std::none_of(text.begin(), text.end(), special)) return text;  // nearly every line
    std::string out;
    out.reserve(text.size());
    char esc[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = at(i);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
        } else if (c == 0xc2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x9f) {  // U+0080..U+009F, NEL among them
            std::snprintf(esc, sizeof esc, "\\u%04x", at(i + 1));
            out += esc;
            i += 1;
        } else if (c == 0xe2 && at(i + 1) == 0x80 && (at(i + 2) == 0xa8 || at(i + 2) == 0xa9)) {
            out += at(i + 2) == 0xa8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Trace::write(const std::string& kind, const std::string& rawWords) {
    char stamp[32];
    // Without a clock every line is stamped 0.000.
    std::snprintf(stamp, sizeof stamp, "%.3f", clock_ ? *clock_ : 0.0);
    // The one place a line is made: nothing written into it can start another.
    std::string words = escapeLineText(rawWords);
    std::string line = std::string(stamp) + " " + escapeLineText(kind) + (words.empty() ? "" : " " + words);
    // Counts lines even when they are not kept, and clearLines() does not reset it.
    ++count_;
    if (keep_) lines_.push_back(line);
    if (sink_) {
        std::fputs(line.c_str(), sink_);
        std::fputc('\n', sink_);
    }
    // The echo leaves out the time stamp, and is skipped when the sink is stderr itself, or the
    // line would show twice.
    if (echoLogs_ && (kind == "error" || (kind == "log" && !echoErrorsOnly_)) && sink_ != stderr)
        std::fprintf(stderr, "%s%s\n", kind == "error" ? "error: " : "", words.c_str());
    // Listeners get the full stamped line without its newline, in the order they were added.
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
    else std::fprintf(stderr, "%s\n", escapeLineText(text).c_str());
}

void logError(const std::string& text) {
    if (Engine::exists()) Engine::current().trace().write("error", text);
    else std::fprintf(stderr, "error: %s\n", escapeLineText(text).c_str());
}

void trace(const std::string& kind, const std::string& words) {
    if (Engine::exists()) Engine::current().trace().write(kind, words);
}

}  // namespace platform

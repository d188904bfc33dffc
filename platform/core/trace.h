#pragma once
// The trace: one event a line, "<seconds> <kind> <words>", seconds of real time with three
// decimals. Log lines go to stderr too. Listeners see every line (the play-script's `until`).
// Whatever the words hold (an address from a profile, a feed's text), a line stays one line:
// control characters and line separators are written escaped (`escapeLineText`).
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Trace {
public:
    /// Where lines go: nullptr keeps them in memory only.
    void setSink(std::FILE* f) { sink_ = f; }
    void setEchoLogs(bool on) { echoLogs_ = on; }
    /// Of the echoed lines only errors (--quiet); errors are always shown unless echo is off.
    void setEchoErrorsOnly(bool on) { echoErrorsOnly_ = on; }
    void setClock(const double* realTime) { clock_ = realTime; }
    void setKeepLines(bool on) { keep_ = on; }

    void write(const std::string& kind, const std::string& words);  /// words: any text (escaped here)
    const std::vector<std::string>& lines() const { return lines_; }
    void clearLines() { lines_.clear(); }
    std::size_t lineCount() const { return count_; }
    using Listener = std::function<void(const std::string& line)>;
    int addListener(Listener l);
    void removeListener(int id);
    void flush();

private:
    std::FILE* sink_ = nullptr;
    bool echoLogs_ = true, echoErrorsOnly_ = false, keep_ = true;
    const double* clock_ = nullptr;
    std::vector<std::string> lines_;
    std::size_t count_ = 0;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

/// `text` with every control character (C0, DEL, C1) and U+2028/U+2029 written as an escape:
/// \n, \r, \t, \xNN for other bytes below 0x20 and DEL, \u0085, \u2028 and so on.
std::string escapeLineText(const std::string& text);

/// Plain log line, as the game's documents quote them.
void log(const std::string& text);
/// Error log line.
void logError(const std::string& text);
/// Any other trace event.
void trace(const std::string& kind, const std::string& words);

}  // namespace platform

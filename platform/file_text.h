#pragma once
// Whole files in and out through the C library, and the lines of a text. The browser build links
// no C++ streams: their locale machinery was a large part of what a first visit downloads.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The file's bytes as they are (no line-end translation, NUL bytes kept), or nothing when it
/// cannot be opened or read (a folder cannot be read).
std::optional<std::string> readFileText(const std::string& path);

/// Makes `text` the file's whole content; false when the file cannot be created or written whole.
bool writeFileText(const std::string& path, std::string_view text);

/// The lines of a text as std::getline finds them: each ends at '\n' (a '\r' before it stays),
/// a last line without '\n' counts, and a final '\n' starts no empty line after it.
class TextLines {
public:
    explicit TextLines(std::string_view text) : rest_(text) {}
    /// Puts the next line in `line`; false once none is left.
    bool next(std::string_view& line) {
        if (rest_.empty()) return false;
        std::size_t end = rest_.find('\n');
        line = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        return true;
    }

private:
    std::string_view rest_;
};

}  // namespace platform

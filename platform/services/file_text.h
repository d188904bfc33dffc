#pragma once
// Whole files in and out through the C library, and the lines of a text. The browser build links
// no C++ streams: their locale machinery was a large part of what a first visit downloads.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The file's bytes as they are (no line-end translation, NUL bytes kept), or nothing when it
/// cannot be opened or read (a folder cannot be read).
std::optional<std::string> readFileText(const std::string& path);

/// What reading a file that must be a regular one found.
enum class FileRead { Ok, Missing, Folder, NotAFile, TooLarge, Failed };

/// Reads the file at `path` into `out` when it is a regular file of at most `maxBytes`. It is
/// opened without blocking (a pipe is never waited on) and looked at before anything is read (a
/// device such as /dev/zero is never read), and nothing is read past the cap (a file that grows
/// meanwhile is too large as well).
FileRead readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out);

/// The most a device profile may hold: a few kilobytes are plenty.
constexpr std::size_t kMaxProfileBytes = 1u << 20;
/// The most a play script (or a file it includes) may hold. The game's own recordings are play
/// scripts: the pink game's autoplay records 15 KB a game minute and a finger held down writes a
/// line each frame (about 120 KB a minute), so 16 MiB keeps two hours of dragging replayable.
constexpr std::size_t kMaxPlayScriptBytes = 16u << 20;

/// A file a person names (a play script, an include, a device profile), read whole; otherwise a
/// std::runtime_error of one line naming it: "P: is a folder, not a KIND", "P: is not a regular
/// file (a device, a pipe or a socket), not a KIND", "P: is larger than N MiB, the most a KIND may
/// hold", "P: cannot be read".
std::string readInputFile(const std::string& path, const char* kind, std::size_t maxBytes);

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

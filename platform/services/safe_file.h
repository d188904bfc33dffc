#pragma once
// The one way the game writes a file of its own (settings, recordings, kept slimes): a fresh
// temporary file beside it that follows no link, flushed, renamed over the file, and the folder
// flushed so that a power cut cannot bring the old name back. Whatever stands at the temporary
// name (a left-over of a kill, a planted symbolic or hard link) is removed first, never followed,
// so no other file is ever written through it.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Where `path` is written before it is renamed into place.
inline std::string tempPathFor(const std::string& path) { return path + ".tmp"; }

/// Async-signal-safe (unlink and open alone): removes what stands at `path` and creates a fresh
/// file there (O_CREAT|O_EXCL|O_NOFOLLOW), open for writing; -1 with errno set when it cannot.
int createFreshFile(const char* path) noexcept;

/// Async-signal-safe: writes all `n` bytes, through EINTR and short writes.
bool writeAllBytes(int fd, const char* bytes, std::size_t n) noexcept;

/// Flushes the folder that holds `path`: a rename lives in the folder, not in the file.
void syncFolderOf(const std::string& path);

/// Makes `text` the whole content of `path`, all or nothing: written to tempPathFor(path),
/// flushed, renamed over `path`, the folder flushed. False when it could not (nothing is left at
/// the temporary name then; `path` is as it was).
bool replaceFile(const std::string& path, std::string_view text);

/// Test hook: called with each step a write reaches ("written": the temporary file is whole,
/// "renamed": it is in place; the settings store adds "kept aside"), so that a test can end the
/// process there as a kill would. Null in the game.
extern void (*g_writeStepHook)(const char* step);
inline void writeStep(const char* step) {
    if (g_writeStepHook) g_writeStepHook(step);
}

}  // namespace platform

/*
 * Replaces a file through a temporary sibling: replaceFile creates it, writes, flushes and closes
 * it, renames it, then flushes the folder. The data is flushed before the rename, so a crash
 * cannot put a half-written file under the real name.
 */
#include "platform/services/safe_file.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

void (*g_writeStepHook)(const char*) = nullptr;

int createFreshFile(const char* path) noexcept {
    ::unlink(path);  // a link is removed itself; its target is never opened
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool writeAllBytes(int fd, const char* p, std::size_t n) noexcept {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void syncFolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

bool replaceFile(const std::string& path, std::string_view text) {
    std::string tmp = tempPathFor(path);
    int fd = createFreshFile(tmp.c_str());
    if (fd < 0) return false;
    bool ok = writeAllBytes(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    // close stands left of && so that the descriptor is released even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok) writeStep("written");
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Best effort: the rename has already happened, so a failed folder flush does not change the
    // result.
    syncFolderOf(path);
    writeStep("renamed");
    return true;
}

}  // namespace platform

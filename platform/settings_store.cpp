#include "platform/settings_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/file_text.h"
#include "platform/trace.h"

namespace platform {

namespace {

enum class Read { Ok, Missing, NotAFile, TooLarge, Failed };

/// Reads a settings file without blocking on a pipe and without reading past the size cap.
Read readCapped(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Read::Missing : Read::Failed;
    struct stat st{};
    Read result = Read::Ok;
    if (::fstat(fd, &st) != 0) result = Read::Failed;
    else if (!S_ISREG(st.st_mode)) result = Read::NotAFile;
    else if (static_cast<unsigned long long>(st.st_size) > SettingsStore::kMaxFileBytes) result = Read::TooLarge;
    out.clear();
    char buf[4096];
    while (result == Read::Ok) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result = Read::Failed;
        } else if (out.size() + static_cast<std::size_t>(n) > SettingsStore::kMaxFileBytes) {
            result = Read::TooLarge;  // grew while we read it
        } else {
            out.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// Replaces `path` by a file holding `text`, all or nothing. The temporary file is created fresh:
/// whatever stands at its name (a left-over, or a link planted there) is removed, never followed.
bool writeAtomically(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    const char* p = text.data();
    std::size_t left = text.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else { p += n; left -= static_cast<std::size_t>(n); }
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename lives in the folder: without this a power cut can bring the old file back.
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

/// Moves a damaged file out of the way under a name no earlier damaged file holds; returns it.
std::string setAside(const std::string& path) {
    for (int i = 1; i <= 100; ++i) {
        std::string aside = path + ".corrupt" + (i == 1 ? "" : "." + std::to_string(i));
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: look first, then rename.
        struct stat st{};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
        break;
    }
    std::string last = path + ".corrupt.100";
    std::rename(path.c_str(), last.c_str());
    return last;
}

}  // namespace

bool SettingsStore::parse(const std::string& text, std::map<std::string, std::int32_t>& out) {
    std::map<std::string, std::int32_t> values;
    TextLines lines(text);
    for (std::string_view view; lines.next(view);) {
        std::string line(view);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // written on Windows
        if (line.empty()) continue;
        auto space = line.rfind(' ');
        if (space == std::string::npos || space == 0) return false;
        std::string key = line.substr(0, space), num = line.substr(space + 1);
        if (num.empty() || num.size() > 11) return false;
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(num.c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
        for (char c : key)
            if (c == '\n' || c == '\r' || c == '\0') return false;
        values[key] = static_cast<std::int32_t>(v);
    }
    out = std::move(values);
    return true;
}

std::string SettingsStore::format(const std::map<std::string, std::int32_t>& values) {
    std::string s;
    for (auto& [k, v] : values) s += k + " " + std::to_string(v) + "\n";
    return s;
}

void SettingsStore::open(SettingsStorage storage) {
    path_ = storage.name;
    storage_ = std::move(storage);
    values_.clear();
    dirty_ = false;
    reportedFailure_ = false;
    std::optional<std::string> text = storage_->load ? storage_->load() : std::nullopt;
    if (!text || parse(*text, values_)) return;
    values_.clear();
    std::string aside = storage_->setAside ? storage_->setAside(*text) : std::string("nowhere");
    logError("Settings file was damaged and has been set aside as " + aside + "; starting with defaults");
}

void SettingsStore::open(const std::string& path) {
    path_ = path;
    storage_.reset();
    values_.clear();
    dirty_ = false;
    reportedFailure_ = false;
    notAFile_ = false;
    if (!path_.empty()) openFile();
}

void SettingsStore::openFile() {
    std::string text;
    switch (readCapped(path_, text)) {
    case Read::Missing: return;  // first run
    case Read::Failed: logError("Settings file could not be read: " + path_); return;
    case Read::NotAFile:
        // A folder, a device or a pipe: nothing of the player's is read, replaced or removed.
        notAFile_ = true;
        logError("Settings could not be saved to " + path_ + ": it is not a regular file; starting with defaults");
        return;
    case Read::TooLarge: break;
    case Read::Ok:
        if (parse(text, values_)) return;
        break;
    }
    values_.clear();
    std::string aside = setAside(path_);
    std::string backup = backupPath(path_), good;
    if (readCapped(backup, good) == Read::Ok && parse(good, values_)) {
        logError("Settings file was damaged and has been set aside as " + aside + "; restored from " + backup);
        save();
        return;
    }
    values_.clear();
    logError("Settings file was damaged and has been set aside as " + aside + "; starting with defaults");
}

std::int32_t SettingsStore::getInt(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void SettingsStore::setInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
    trace("prefs", key + " " + std::to_string(value));
    dirty_ = true;
    save();
}

bool SettingsStore::save() {
    if ((path_.empty() && !storage_) || notAFile_) { dirty_ = false; return true; }
    std::string text = format(values_);
    bool ok = !failWrites_;
    if (ok && storage_) {
        ok = storage_->save && storage_->save(text);
    } else if (ok) {
        ok = writeAtomically(path_, text);
        // The copy a damaged file is restored from; the file itself is what counts as saved.
        if (ok) writeAtomically(backupPath(path_), text);
    }
    if (!ok) {
        // Keep the values in memory; the next write tries again. One error line per failure run.
        if (!reportedFailure_) logError("Settings could not be saved to " + path_ + "; will retry");
        reportedFailure_ = true;
        return false;
    }
    dirty_ = false;
    reportedFailure_ = false;
    return true;
}

}  // namespace platform

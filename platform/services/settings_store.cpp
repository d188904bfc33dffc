#include "platform/services/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/trace.h"
#include "platform/services/file_text.h"
#include "platform/services/safe_file.h"

namespace platform {

namespace {

/// The inode at `path`, to know a second name of the same file.
bool sameFile(const std::string& a, const struct stat& st) {
    struct stat other {};
    return ::lstat(a.c_str(), &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

/// Gives a damaged file a second name no earlier damaged file holds and returns it; the file
/// keeps its own name until the restored copy is renamed over it, so a kill at any point leaves
/// either the damaged file or the restored one in place, never neither. `kept` tells whether the
/// file still stands at `path` (false where the file system has no hard links and it was moved).
std::string keepAside(const std::string& path, bool& kept) {
    kept = true;
    struct stat st {};
    bool known = ::lstat(path.c_str(), &st) == 0;
    for (int i = 1; i <= 100; ++i) {
        std::string aside = path + ".corrupt" + (i == 1 ? "" : "." + std::to_string(i));
        if (known && sameFile(aside, st)) return aside;  // kept by a launch killed before its restore
        if (::link(path.c_str(), aside.c_str()) == 0) {
            syncFolderOf(path);
            writeStep("kept aside");
            return aside;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: look first, then rename.
        struct stat other {};
        if (::lstat(aside.c_str(), &other) == 0) continue;
        kept = false;
        if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
        break;
    }
    std::string last = path + ".corrupt.100";
    kept = false;
    std::rename(path.c_str(), last.c_str());
    return last;
}

/// Text as a person would write it: valid UTF-8 with no control character but tab and line ends
/// (a '\r' only before a '\n' or at the end). A NUL or any other stray byte is damage.
bool isText(const std::string& text) {
    std::size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            bool lineEnd = c == '\n' || (c == '\r' && (i + 1 == n || text[i + 1] == '\n'));
            if ((c < 0x20 && c != '\t' && !lineEnd) || c == 0x7f) return false;
            ++i;
            continue;
        }
        int more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        if (more < 0 || n - i <= static_cast<std::size_t>(more)) return false;
        std::uint32_t cp = c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not text either.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

}  // namespace

bool SettingsStore::parse(const std::string& text, std::map<std::string, std::int32_t>& out) {
    if (!isText(text)) return false;
    std::map<std::string, std::int32_t> values;
    TextLines lines(text);
    for (std::string_view view; lines.next(view);) {
        std::string line(view);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // written on Windows
        if (line.empty()) continue;
        auto space = line.rfind(' ');
        if (space == std::string::npos || space == 0) return false;
        std::string key = line.substr(0, space), num = line.substr(space + 1);
        if (num.empty() || num.size() > 11 ||
            !(std::isdigit(static_cast<unsigned char>(num[0])) || num[0] == '-' || num[0] == '+'))
            return false;
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(num.c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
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
    std::optional<std::string> text = storage_->load(path_);
    if (text && parse(*text, values_)) return;
    values_.clear();
    const std::string backup = backupPath(path_);
    std::optional<std::string> good = storage_->load(backup);
    std::map<std::string, std::int32_t> restored;
    const bool haveBackup = good && parse(*good, restored);
    const std::string then = haveBackup ? "; restored from " + backup : "; starting with defaults";
    if (!text) {
        if (!haveBackup) return;  // the first run
        values_ = std::move(restored);
        logError("Settings file was missing" + then);
        save();
        return;
    }
    // Kept before the restored text replaces it: the storage holds one text under a key.
    const std::string aside = path_ + ".corrupt";
    const std::string what = storage_->save(aside, *text)
                                 ? "Settings file was damaged and has been set aside as " + aside
                                 : "Settings file was damaged and could not be kept (the storage is full)";
    logError(what + then);
    if (!haveBackup) return;
    values_ = std::move(restored);
    save();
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
    FileRead read = readRegularFile(path_, kMaxFileBytes, text);
    if (read == FileRead::Folder) read = FileRead::NotAFile;
    if (read == FileRead::Ok && parse(text, values_)) return;
    values_.clear();
    if (read == FileRead::NotAFile) {
        // A folder, a device or a pipe: nothing of the player's is read, replaced or removed.
        notAFile_ = true;
        logError("Settings could not be saved to " + path_ + ": it is not a regular file; starting with defaults");
        return;
    }
    // Missing, unreadable or damaged: the previous good copy, when there is one, comes back.
    std::string backup = backupPath(path_), good;
    std::map<std::string, std::int32_t> restored;
    const bool haveBackup = readRegularFile(backup, kMaxFileBytes, good) == FileRead::Ok && parse(good, restored);
    if (read == FileRead::Missing) {
        if (!haveBackup) return;  // the first run
        // A kill during a restore, or a file removed by hand: the copy beside it still holds every switch.
        values_ = std::move(restored);
        logError("Settings file was missing; restored from " + backup);
        save();
        return;
    }
    bool stillThere = true;
    std::string aside = keepAside(path_, stillThere);
    const std::string what = read == FileRead::Failed ? "Settings file could not be read and has been set aside as "
                                                      : "Settings file was damaged and has been set aside as ";
    if (haveBackup) {
        // The restored copy is renamed over the damaged file, which keeps its second name.
        values_ = std::move(restored);
        logError(what + aside + "; restored from " + backup);
        save();
        return;
    }
    if (stillThere) ::unlink(path_.c_str());  // kept under its second name
    logError(what + aside + "; starting with defaults");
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
    if ((path_.empty() && !storage_) || notAFile_) {
        dirty_ = false;
        return true;
    }
    std::string text = format(values_);
    bool ok = !failWrites_;
    if (ok && storage_) {
        ok = storage_->save(path_, text);
        if (ok) storage_->save(backupPath(path_), text);
    } else if (ok) {
        ok = replaceFile(path_, text);
        // The copy a damaged file is restored from; the file itself is what counts as saved.
        if (ok) replaceFile(backupPath(path_), text);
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

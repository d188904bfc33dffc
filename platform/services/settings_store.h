#pragma once
// Persistent 32-bit integers by text key. A key never written reads 0. Every write reaches disk
// atomically (platform/services/safe_file.h), and then again as the previous good copy beside it
// (`settings.txt.bak`). A file that is missing, unreadable or damaged (a malformed line, a NUL or
// any other byte that is not text) comes back from that copy with one error line; a damaged or
// unreadable one is kept under a second name (never over an earlier one) and only replaced once
// the restored copy is in place. Without a good copy the store starts empty. A path that is not
// a regular file is neither read nor written. A write that fails is kept and retried with the
// next one.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform {

/// Storage other than a file, supplied by a backend (the browser's local storage): texts under
/// keys, each read and written whole. The settings live under `name`, their previous good copy
/// under backupPath(name) and a damaged text under `name` + ".corrupt", as files do.
struct SettingsStorage {
    std::string name;  ///< the settings' key, shown in error lines instead of a path
    /// The text stored under `key`, NUL bytes and all; nullopt when nothing is stored there.
    std::function<std::optional<std::string>(const std::string& key)> load;
    /// Replaces the text under `key`; false when it did not stick (quota, private mode).
    std::function<bool(const std::string& key, const std::string& text)> save;
};

class SettingsStore {
public:
    /// Opens the store at `path`; "" keeps it in memory only.
    void open(const std::string& path);
    /// Opens the store on a backend's storage, by the rules of a file: a missing or damaged text
    /// comes back from the previous good copy, a damaged one is kept apart (or the line says it
    /// could not be), a failed write is kept and retried with the next one.
    void open(SettingsStorage storage);
    std::int32_t getInt(const std::string& key, std::int32_t fallback = 0) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void setInt(const std::string& key, std::int32_t value);
    const std::string& path() const { return path_; }
    bool dirty() const { return dirty_; }
    const std::map<std::string, std::int32_t>& values() const { return values_; }

    /// Parses the file format ("key value" lines); false on any malformed line.
    static bool parse(const std::string& text, std::map<std::string, std::int32_t>& out);
    static std::string format(const std::map<std::string, std::int32_t>& values);
    /// Test hook: makes the next writes fail as a full disk would.
    void setFailWrites(bool fail) { failWrites_ = fail; }

    /// A settings file larger than this is damaged: it is set aside, not read.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;
    /// Where the previous good copy of the file at `path` is kept.
    static std::string backupPath(const std::string& path) { return path + ".bak"; }

private:
    bool save();
    void openFile();
    std::string path_;
    std::optional<SettingsStorage> storage_;
    std::map<std::string, std::int32_t> values_;
    bool dirty_ = false, failWrites_ = false, reportedFailure_ = false;
    bool notAFile_ = false;  ///< the path is a folder, a device or a pipe: kept in memory only
};

}  // namespace platform

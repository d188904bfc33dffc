#pragma once
// Persistent 32-bit integers by text key. A key never written reads 0. Every write reaches disk
// atomically (a fresh temporary file that follows no link, flush, rename, flush of the folder), and
// then again as the previous good copy beside it (`settings.txt.bak`). A damaged file is moved
// aside with an error line (never over an earlier one) and the store starts from that copy, or
// empty without one. A path that is not a regular file is neither read nor written. A write that
// fails is kept and retried with the next one.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform {

/// Storage other than a file, supplied by a backend (the browser's local storage). The whole
/// text ("key value" lines) is read and written at once.
struct SettingsStorage {
    std::string name;  ///< shown in error lines instead of a path
    /// The stored text; nullopt when nothing has been stored yet.
    std::function<std::optional<std::string>()> load;
    /// Replaces the stored text; false when it did not stick (quota, private mode).
    std::function<bool(const std::string&)> save;
    /// Keeps a damaged text apart; returns where it went, for the error line.
    std::function<std::string(const std::string&)> setAside;
};

class SettingsStore {
public:
    /// Opens the store at `path`; "" keeps it in memory only.
    void open(const std::string& path);
    /// Opens the store on a backend's storage (same rules as a file: a damaged text is set aside
    /// with an error line, a failed write is kept and retried with the next one).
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

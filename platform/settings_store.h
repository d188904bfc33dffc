#pragma once
// Persistent 32-bit integers by text key. A key never written reads 0. Every write reaches disk
// atomically (temporary file, flush, rename); a corrupt or unreadable file is moved aside with an
// error line and the store starts empty. A write that fails is kept and retried with the next one.
#include <cstdint>
#include <map>
#include <string>

namespace platform {

class SettingsStore {
public:
    /// Opens the store at `path`; "" keeps it in memory only.
    void open(const std::string& path);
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

private:
    bool save();
    std::string path_;
    std::map<std::string, std::int32_t> values_;
    bool dirty_ = false, failWrites_ = false, reportedFailure_ = false;
};

}  // namespace platform

#pragma once
// What the game keeps of the child's work across launches: a bounded list of one-line text
// records, the newest first. The whole list is written at once, atomically, on every change, so a
// game killed while saving leaves the list as it was before or as it is after, never a mix. Each
// record carries its own check: a damaged record is skipped with one error line and the rest are
// kept. Where it lives is the backend's: a file beside the settings on the desktop, the browser's
// storage in the page, and memory alone in headless runs (so traces stay the same run to run).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Where the list is kept: the whole text, read and written at once.
struct KeptStorage {
    std::string name;  ///< shown in error lines
    /// The stored text; nullopt when nothing has been stored yet.
    std::function<std::optional<std::string>()> load;
    /// Replaces the stored text, all or nothing; false when it did not stick (full disk, quota).
    std::function<bool(const std::string&)> save;
};

class KeptRecords {
public:
    /// At most this many records are kept; adding one more drops the oldest.
    static constexpr std::size_t kMaxRecords = 24;
    /// A text larger than this is not read (it is not one the game wrote).
    static constexpr std::size_t kMaxTextBytes = 1024 * 1024;

    /// Memory only: starts empty, nothing outlives the process.
    void openInMemory();
    /// Reads what `storage` holds; damaged records are skipped, one error line each.
    void open(KeptStorage storage);

    /// Newest first.
    const std::vector<std::string>& newestFirst() const { return records_; }
    /// Keeps `record` (one line: no line breaks) as the newest and saves the list. False when the
    /// record was refused or the save failed (the list is then kept in memory and saved with the
    /// next change).
    bool add(std::string record);
    const std::string& name() const { return storage_.name; }

    /// The stored text of `records` (newest first) and back; `parse` skips damaged records,
    /// calling `damaged` with the record's position (1 = the newest) for each.
    static std::string format(const std::vector<std::string>& records);
    static std::vector<std::string> parse(std::string_view text, const std::function<void(int)>& damaged);

private:
    KeptStorage storage_;
    std::vector<std::string> records_;
    bool reportedFailure_ = false;
};

/// The store of a file at `path`, written as every file of the game is (platform/services/safe_file.h).
KeptStorage keptFile(const std::string& path);

}  // namespace platform

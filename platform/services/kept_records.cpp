/*
 * Keeps a short list of one-line records in memory and mirrors it to a storage given as two
 * functions. The text is a header line followed by one line per record, a checksum before each;
 * format writes it and parse reads it back. A storage is opened first, which replaces the list,
 * and each add then saves the whole list again.
 */
#include "platform/services/kept_records.h"

#include <cstdint>
#include <cstdio>

#include "platform/core/trace.h"
#include "platform/services/file_text.h"
#include "platform/services/safe_file.h"

namespace platform {

namespace {

constexpr std::string_view kHeader = "slime-kept 1";

/// FNV-1a: enough to tell a record cut off or changed by a damaged disk from one the game wrote.
std::uint32_t check(std::string_view text) {
    std::uint32_t h = 2166136261u;
    // The product wraps at 32 bits, as unsigned arithmetic does by rule. Taking bytes as unsigned
    // char gives the same sum whether or not plain char is signed.
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

std::string hex8(std::uint32_t v) {
    char buf[9];
    // Eight digits and the closing NUL fill the buffer exactly; leading zeros keep the record text
    // at column 9.
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

}  // namespace

std::string KeptRecords::format(const std::vector<std::string>& records) {
    std::string text(kHeader);
    text += '\n';
    for (const std::string& r : records) text += hex8(check(r)) + " " + r + "\n";
    return text;
}

std::vector<std::string> KeptRecords::parse(std::string_view text, const std::function<void(int)>& damaged) {
    std::vector<std::string> out;
    TextLines lines(text);
    std::string_view line;
    if (!lines.next(line) || line != kHeader) {
        // Not a list the game wrote (cut off before its first line, or something else): nothing
        // in it can be trusted, so it counts as one damaged record.
        if (!text.empty() && damaged) damaged(1);
        return out;
    }
    int position = 0;
    while (lines.next(line)) {
        if (line.empty()) continue;
        ++position;
        // The line "0123abcd hello" has its sum in columns 0 to 7, a space at 8 and the record
        // from 9. At least one character must follow, which fits add refusing empty records.
        bool ok = line.size() > 9 && line[8] == ' ' && hex8(check(line.substr(9))) == line.substr(0, 8);
        if (!ok) {
            if (damaged) damaged(position);
            continue;
        }
        // Records past the limit are still checked and reported, but not kept.
        if (out.size() < kMaxRecords) out.emplace_back(line.substr(9));
    }
    return out;
}

void KeptRecords::openInMemory() {
    // Without a save function, add succeeds as soon as the record is in the list.
    storage_ = KeptStorage{"memory", nullptr, nullptr};
    records_.clear();
    reportedFailure_ = false;
}

void KeptRecords::open(KeptStorage storage) {
    storage_ = std::move(storage);
    records_.clear();
    reportedFailure_ = false;
    std::optional<std::string> text = storage_.load ? storage_.load() : std::nullopt;
    if (!text) return;  // nothing kept yet
    if (text->size() > kMaxTextBytes) {
        logError("Kept slimes in " + storage_.name + " are larger than the game writes; none were read");
        return;
    }
    records_ = parse(*text, [&](int position) {
        logError("Kept slime " + std::to_string(position) + " in " + storage_.name +
                 " was damaged and has been skipped");
    });
}

bool KeptRecords::add(std::string record) {
    // A line break inside a record would split it into two lines of the stored text, and neither
    // would match its checksum.
    if (record.empty() || record.find_first_of("\r\n") != std::string::npos) return false;
    records_.insert(records_.begin(), std::move(record));
    if (records_.size() > kMaxRecords) records_.resize(kMaxRecords);
    if (!storage_.save) return true;
    if (!storage_.save(format(records_))) {
        // One error line per run of failures: the flag stays up until a save succeeds. The record
        // is already in the list, so the next add writes it too.
        if (!reportedFailure_) logError("Kept slimes could not be saved to " + storage_.name + "; will retry");
        reportedFailure_ = true;
        return false;
    }
    reportedFailure_ = false;
    return true;
}

KeptStorage keptFile(const std::string& path) {
    KeptStorage s;
    s.name = path;
    // Both functions hold their own copy of the path, so the storage can outlive the argument.
    s.load = [path]() { return readFileText(path); };
    s.save = [path](const std::string& text) { return replaceFile(path, text); };
    return s;
}

}  // namespace platform

#pragma once
// Reads one flat JSON object into a record by key names: a key that is missing, or whose value
// has another type, leaves the field as it was; keys the record does not know are ignored.
//
//   auto rec = JsonRecord::parse(text);
//   if (rec) { rec->read("id", ad.id); rec->read("bundle_id", ad.bundle_id); }
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class JsonRecord {
public:
    /// nullopt when `text` is not exactly one valid JSON object.
    static std::optional<JsonRecord> parse(std::string_view text);

    void read(const char* key, int& out) const;  ///< integers that fit in 32 bits
    void read(const char* key, bool& out) const;
    void read(const char* key, std::string& out) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> impl_;
};

}  // namespace platform

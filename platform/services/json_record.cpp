/*
 * Parses a text into one JSON object and copies single values out of it when their type fits. The
 * parsed object is immutable and shared, so copies of a record are cheap and read the same data.
 */
#include "platform/services/json_record.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {

struct JsonRecord::Impl {
    nlohmann::json j;
};

std::optional<JsonRecord> JsonRecord::parse(std::string_view text) {
    auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return std::nullopt;  // also a parse error (discarded value)
    JsonRecord r;
    r.impl_ = std::make_shared<const Impl>(Impl{std::move(j)});
    return r;
}

void JsonRecord::read(const char* key, int& out) const {
    auto it = impl_->j.find(key);
    if (it == impl_->j.end() || !it->is_number_integer()) return;
    // The parser stores integers without a minus sign as unsigned, so they are compared as such
    // before the cast: 3000000000 is above the largest int and leaves `out` alone. Negative ones
    // go on to the signed check below.
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) out = static_cast<int>(v);
        return;
    }
    auto v = it->get<std::int64_t>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) out = static_cast<int>(v);
}

void JsonRecord::read(const char* key, bool& out) const {
    auto it = impl_->j.find(key);
    if (it != impl_->j.end() && it->is_boolean()) out = it->get<bool>();
}

void JsonRecord::read(const char* key, std::string& out) const {
    auto it = impl_->j.find(key);
    if (it != impl_->j.end() && it->is_string()) out = it->get<std::string>();
}

}  // namespace platform

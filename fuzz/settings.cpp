// The settings file from any bytes: parse either rejects it or gives values that the writer
// puts back into a file reading the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/services/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::int32_t> values;
    if (!platform::SettingsStore::parse(text, values)) {
        if (!values.empty()) std::abort();  // a rejected file leaves the output alone
        return 0;
    }
    std::map<std::string, std::int32_t> again;
    if (!platform::SettingsStore::parse(platform::SettingsStore::format(values), again)) std::abort();
    if (again != values) std::abort();
    return 0;
}

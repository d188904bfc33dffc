// Device profiles from any text: a profile, or std::runtime_error naming what is wrong.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/services/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        platform::DeviceProfile::parse(text, "fuzz.json");
    } catch (const std::runtime_error&) {
    }
    return 0;
}

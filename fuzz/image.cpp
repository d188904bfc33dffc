// Downloaded pictures from any bytes: decoded within the size limits, or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/http/http.h"
#include "platform/http/transport.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::Image img;
    std::string reason;
    if (platform::detail::decodePicture(bytes, img, reason)) {
        if (!reason.empty()) std::abort();
        if (img.width <= 0 || img.height <= 0 || img.width > platform::kImageMaxSide || img.height > platform::kImageMaxSide)
            std::abort();
        if (img.rgba.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4) std::abort();
        // The same picture scaled down to an icon's size, as the feed's icons are.
        platform::Image icon;
        if (!platform::detail::decodePicture(bytes, icon, reason, 140)) std::abort();
        if (icon.width > 140 || icon.height > 140 || icon.width <= 0 || icon.height <= 0) std::abort();
        if (icon.rgba.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4) std::abort();
    } else if (reason != "bad-image" && reason != "image-too-large") {
        std::abort();
    }
    return 0;
}

// Downloaded pictures from any bytes, through the native decoders (libpng, libjpeg-turbo): decoded
// within the size limits, or refused with a reason. The seeds include a JPEG scan bomb.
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
        if (img.width <= 0 || img.height <= 0 || img.width > platform::kImageMaxSide ||
            img.height > platform::kImageMaxSide)
            std::abort();
        if (img.rgba.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4)
            std::abort();
        // The same picture scaled down to an icon's size, as the feed's icons are.
        platform::Image icon;
        // (Only the CPU budget may refuse it now: the same picture took about that much before.)
        if (!platform::detail::decodePicture(bytes, icon, reason, 140) && reason != "image-over-budget") std::abort();
        if (reason.empty() && (icon.width > 140 || icon.height > 140 || icon.width <= 0 || icon.height <= 0))
            std::abort();
        if (icon.rgba.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4)
            std::abort();
    } else if (reason != "bad-image" && reason != "image-too-large" && reason != "image-over-budget") {
        std::abort();
    }
    return 0;
}

// Picture decoding for HTTP downloads, natively: PNG by libpng, JPEG by libjpeg-turbo
// (platform/picture/), each under the same limits, then scaled to the size it is drawn at. In the
// browser the page decodes (fetch_transport.cpp).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/http/transport.h"
#include "platform/picture/jpeg.h"
#include "platform/picture/png.h"

// stb_image_resize only resizes pixels already decoded; its allocations share the decode cap.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace platform::detail {

namespace {

using picture::DecodeFailure;

picture::DecodeLimits iconLimits(const std::atomic<bool>* cancel) {
    picture::DecodeLimits l;
    l.maxSide = kImageMaxSide;
    // A 1024 x 1024 progressive JPEG keeps 6 MiB of coefficients; 16-bit RGBA PNG rows are small.
    l.maxMemory = 32u << 20;
    l.maxScans = kPictureMaxScans;
    l.cpuSeconds = kPictureCpuSeconds;
    l.cancel = cancel;
    return l;
}

/// `img` scaled down so that neither side passes `fitSide`, proportions kept.
bool fitInto(Image& img, int fitSide) {
    if (fitSide <= 0 || (img.width <= fitSide && img.height <= fitSide)) return true;
    double k = static_cast<double>(fitSide) / std::max(img.width, img.height);
    int fw = std::clamp(static_cast<int>(std::lround(img.width * k)), 1, fitSide);
    int fh = std::clamp(static_cast<int>(std::lround(img.height * k)), 1, fitSide);
    Image small;
    small.rgba.assign(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh) * 4, 0);
    // sRGB-aware, alpha weighted: edges of a transparent icon keep their colour.
    if (!stbir_resize_uint8_srgb(img.rgba.data(), img.width, img.height, 0, small.rgba.data(), fw, fh, 0, 4, 3, 0))
        return false;
    small.width = fw;
    small.height = fh;
    img = std::move(small);
    return true;
}

}  // namespace

bool decodePicture(const std::string& bytes, Image& out, std::string& reason, int fitSide,
                   const std::atomic<bool>* cancel) {
    out = Image{};
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    picture::DecodeLimits limits = iconLimits(cancel);
    DecodeFailure f = DecodeFailure::Bad;
    // One decoder per format, chosen by the file's first bytes; anything else is no icon we take.
    if (picture::looksLikePng(data, bytes.size())) f = picture::readPng(data, bytes.size(), out, limits);
    else if (picture::looksLikeJpeg(data, bytes.size()))
        f = picture::readJpeg(data, bytes.size(), out, limits, fitSide);
    if (f == DecodeFailure::None && !fitInto(out, fitSide)) f = DecodeFailure::Bad;
    reason = picture::failureWord(f);
    if (f != DecodeFailure::None) out = Image{};
    return f == DecodeFailure::None;
}

}  // namespace platform::detail

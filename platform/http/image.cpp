// Picture decoding for HTTP downloads. The only place stb_image is compiled in.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/http/http.h"

namespace {

// stb's allocations for one picture: zero-filled, because Debian's copy reads Huffman tables a
// corrupt JPEG never defined, and capped, because a PNG chunk header or a deflate stream can ask
// for gigabytes that no 1024 x 1024 picture needs (16-bit RGBA with filters is under 9 MiB).
constexpr std::size_t kDecodeAllocationCap = 64u << 20;

void* decodeMalloc(std::size_t n) { return n > kDecodeAllocationCap ? nullptr : std::calloc(1, n); }

void* decodeRealloc(void* p, std::size_t oldSize, std::size_t newSize) {
    if (newSize > kDecodeAllocationCap) return nullptr;
    auto* q = static_cast<unsigned char*>(std::realloc(p, newSize));
    if (q && newSize > oldSize) std::memset(q + oldSize, 0, newSize - oldSize);
    return q;
}

}  // namespace

// Memory only; the second fence behind the explicit size check below.
#define STBI_NO_STDIO
#define STBI_MALLOC(n) decodeMalloc(n)
#define STBI_REALLOC_SIZED(p, oldSize, newSize) decodeRealloc(p, oldSize, newSize)
#define STBI_FREE(p) std::free(p)
#define STBI_MAX_DIMENSIONS 4096
// Debian's copy overflows a signed int reading a long PNM width; no icon server sends PNM.
#define STBI_NO_PNM
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STBIR_MALLOC(size, context) ((void)(context), decodeMalloc(size))
#define STBIR_FREE(p, context) ((void)(context), std::free(p))
#include <stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#include <algorithm>
#include <cmath>

namespace platform::detail {

namespace {

/// stb_image as Debian ships it builds a JPEG Huffman table from the 16 code counts of a DHT
/// segment without checking that they add up to at most 256 symbols, and then writes past the
/// table. Every DHT segment stb could read starts at the bytes FF C4 (fill bytes before it are
/// FF too), so each such place is read here the way stb reads it, and a table with more than 256
/// symbols refuses the file before stb sees it.
bool jpegTablesFit(const unsigned char* p, std::size_t n) {
    // stb takes a file as JPEG when it starts with FF, more FF fill bytes, then D8.
    std::size_t soi = 0;
    while (soi < n && p[soi] == 0xFF) ++soi;
    if (soi == 0 || soi >= n || p[soi] != 0xD8) return true;
    auto at = [&](std::size_t i) -> unsigned { return i < n ? p[i] : 0u; };  // stb reads 0 past the end
    for (std::size_t m = soi; m + 1 < n; ++m) {
        if (p[m] != 0xFF || p[m + 1] != 0xC4) continue;
        std::size_t i = m + 2;
        long left = static_cast<long>(at(i) << 8 | at(i + 1)) - 2;
        i += 2;
        while (left > 0 && i < n) {
            unsigned q = at(i++);
            if ((q >> 4) > 1 || (q & 15) > 3) break;  // stb refuses this header itself
            unsigned symbols = 0;
            for (int k = 0; k < 16; ++k) symbols += at(i++);
            if (symbols > 256) return false;
            i += symbols;
            left -= 17 + static_cast<long>(symbols);
        }
    }
    return true;
}

}  // namespace

bool decodePicture(const std::string& bytes, Image& out, std::string& reason, int fitSide) {
    reason = "bad-image";
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    if (!jpegTablesFit(data, bytes.size())) return false;
    int w = 0, h = 0, comp = 0;
    // The header alone says how big the picture is: refuse before any pixel is decoded.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp) || w <= 0 || h <= 0) return false;
    if (w > kImageMaxSide || h > kImageMaxSide) {
        reason = "image-too-large";
        return false;
    }
    stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!px) return false;
    bool fits = w > 0 && h > 0 && w <= kImageMaxSide && h <= kImageMaxSide;
    bool scaled = true;
    if (fits && fitSide > 0 && (w > fitSide || h > fitSide)) {
        // Kept at the size it is drawn at: a 1024 x 1024 icon then costs what a small one does.
        double k = static_cast<double>(fitSide) / std::max(w, h);
        int fw = std::clamp(static_cast<int>(std::lround(w * k)), 1, fitSide);
        int fh = std::clamp(static_cast<int>(std::lround(h * k)), 1, fitSide);
        out.rgba.assign(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh) * 4, 0);
        scaled = stbir_resize_uint8_srgb(px, w, h, 0, out.rgba.data(), fw, fh, 0, 4, 3, 0) != 0;
        out.width = fw;
        out.height = fh;
    } else if (fits) {
        out.width = w;
        out.height = h;
        out.rgba.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    }
    stbi_image_free(px);
    if (!fits) {
        reason = "image-too-large";
        return false;
    }
    if (!scaled) {
        out = Image{};
        return false;
    }
    reason.clear();
    return true;
}

}  // namespace platform::detail

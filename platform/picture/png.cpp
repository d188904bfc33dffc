#include "platform/picture/png.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::picture {

const char* failureWord(DecodeFailure f) {
    switch (f) {
        case DecodeFailure::None: return "";
        case DecodeFailure::TooLarge: return "image-too-large";
        case DecodeFailure::OverBudget: return "image-over-budget";
        case DecodeFailure::Cancelled: return "cancelled";
        case DecodeFailure::Bad: break;
    }
    return "bad-image";
}

bool looksLikePng(const unsigned char* data, std::size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

namespace {

/// One decode's state; it lives in the caller's frame, so libpng's longjmp leaves it intact.
struct PngRead {
    const unsigned char* data = nullptr;
    std::size_t size = 0, at = 0;
    const DecodeLimits* limits = nullptr;
    DecodeClock* clock = nullptr;
    std::size_t allocated = 0;  ///< libpng's own memory in use
    DecodeFailure failure = DecodeFailure::Bad;
    bool reading = false;       ///< between png_read_image and its return
    bool rowsComplete = false;  ///< every row is in; what follows them is not read
    png_structp png = nullptr;
    png_infop info = nullptr;
    Image* out = nullptr;
    std::vector<png_bytep> rows;
};

/// Every row has been decoded: libpng only goes on to inflate what may follow the pixels (a
/// bomb puts gigabytes there) and to check the stream's end, neither of which the picture needs.
bool rowsAllIn(png_structp png, png_infop info) {
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return png_get_current_pass_number(png) >= 7;
    return png_get_current_row_number(png) >= png_get_image_height(png, info);
}

void readBytes(png_structp png, png_bytep to, png_size_t n) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (r->reading) {
        if (rowsAllIn(png, r->info)) {
            r->rowsComplete = true;
            png_longjmp(png, 1);
        }
        // Compressed data comes a few kilobytes at a time: however much it inflates to, the
        // budget is looked at again soon.
        if (DecodeFailure f = r->clock->check(); f != DecodeFailure::None) {
            r->failure = f;
            png_longjmp(png, 1);
        }
    }
    if (n > r->size - r->at) png_error(png, "cut short");
    std::memcpy(to, r->data + r->at, n);
    r->at += n;
}

// Each allocation carries its size in front, so the total in use is known at every free.
constexpr std::size_t kHeader = alignof(std::max_align_t);

png_voidp allocate(png_structp png, png_alloc_size_t n) {
    auto* r = static_cast<PngRead*>(png_get_mem_ptr(png));
    if (n > r->limits->maxMemory || r->allocated + n > r->limits->maxMemory) return nullptr;  // libpng reports it
    auto* p = static_cast<unsigned char*>(std::malloc(n + kHeader));
    if (!p) return nullptr;
    std::memcpy(p, &n, sizeof n);
    r->allocated += n;
    return p + kHeader;
}

void release(png_structp png, png_voidp p) {
    if (!p) return;
    auto* r = static_cast<PngRead*>(png_get_mem_ptr(png));
    auto* base = static_cast<unsigned char*>(p) - kHeader;
    std::size_t n = 0;
    std::memcpy(&n, base, sizeof n);
    r->allocated -= n;
    std::free(base);
}

void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

/// After every row (of every pass of an interlaced picture): the time budget and the cancel flag.
void rowDone(png_structp png, png_uint_32, int) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (DecodeFailure f = r->clock->check(); f != DecodeFailure::None) {
        r->failure = f;
        png_longjmp(png, 1);
    }
}

/// Header, checks, transforms and rows; any libpng error longjmps to decode() below. No object
/// here has a destructor, so the jump skips none.
bool decodeRows(PngRead& r) {
    png_set_read_fn(r.png, &r, readBytes);
    png_set_read_status_fn(r.png, rowDone);
    // Ancillary chunks the game never reads cost nothing: not kept, not inflated.
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_chunk_cache_max(r.png, 64);
    png_set_chunk_malloc_max(r.png, r.limits->maxMemory);
    png_read_info(r.png, r.info);
    png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
    if (w == 0 || h == 0) return false;
    if (w > static_cast<png_uint_32>(r.limits->maxSide) || h > static_cast<png_uint_32>(r.limits->maxSide)) {
        r.failure = DecodeFailure::TooLarge;  // from the header, before any pixel
        return false;
    }
    // Any colour type and depth to 8-bit RGBA.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != static_cast<std::size_t>(w) * 4) return false;
    r.out->rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    r.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = r.out->rgba.data() + static_cast<std::size_t>(y) * w * 4;
    r.reading = true;
    png_read_image(r.png, r.rows.data());
    r.reading = false;
    r.out->width = static_cast<int>(w);
    r.out->height = static_cast<int>(h);
    return true;  // what follows the pixels (png_read_end) is not needed
}

/// Where libpng's errors land: the state lives in the caller's frame, untouched by the jump.
bool decode(PngRead& r) {
    if (setjmp(png_jmpbuf(r.png))) {
        if (!r.rowsComplete) return false;
    } else {
        return decodeRows(r);
    }
    r.out->width = static_cast<int>(png_get_image_width(r.png, r.info));
    r.out->height = static_cast<int>(png_get_image_height(r.png, r.info));
    return true;
}

}  // namespace

DecodeFailure readPng(const unsigned char* data, std::size_t size, Image& out, const DecodeLimits& limits) {
    out = Image{};
    if (!looksLikePng(data, size)) return DecodeFailure::Bad;
    DecodeClock clock(limits);
    PngRead r;
    r.data = data;
    r.size = size;
    r.limits = &limits;
    r.clock = &clock;
    r.out = &out;
    r.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &r, onError, onWarning, &r, allocate, release);
    if (!r.png) return DecodeFailure::Bad;
    r.info = png_create_info_struct(r.png);
    bool ok = r.info && decode(r);
    png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
    if (ok) return DecodeFailure::None;
    out = Image{};
    return r.failure;
}

std::string encodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return {};
    png_image w{};
    w.version = PNG_IMAGE_VERSION;
    w.width = static_cast<png_uint_32>(image.width);
    w.height = static_cast<png_uint_32>(image.height);
    w.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    std::string out;
    if (png_image_write_to_memory(&w, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        out.resize(size);
        if (!png_image_write_to_memory(&w, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) out.clear();
        else out.resize(size);
    }
    png_image_free(&w);
    return out;
}

}  // namespace platform::picture

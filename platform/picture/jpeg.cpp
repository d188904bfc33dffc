#include "platform/picture/jpeg.h"

#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>

#include <algorithm>

namespace platform::picture {

bool looksLikeJpeg(const unsigned char* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

namespace {

/// One decode's state; it lives in the caller's frame, so the error longjmp leaves it intact.
struct JpegRead {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    const DecodeLimits* limits = nullptr;
    DecodeClock* clock = nullptr;
    DecodeFailure failure = DecodeFailure::Bad;
    Image* out = nullptr;
};

JpegRead& stateOf(j_common_ptr c) { return *reinterpret_cast<JpegRead*>(c->client_data); }

[[noreturn]] void onError(j_common_ptr c) { std::longjmp(stateOf(c).jump, 1); }
void quiet(j_common_ptr) {}
void quietMessage(j_common_ptr, int) {}

/// Called while the scans are read (each marker, each row of coefficients) and while rows come
/// out: a file of very many scans, or one that is slow however it is made, stops here.
void onProgress(j_common_ptr c) {
    JpegRead& r = stateOf(c);
    DecodeFailure f = r.clock->check();
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (f == DecodeFailure::None && r.limits->maxScans > 0 && d->progressive_mode &&
        d->input_scan_number > r.limits->maxScans)
        f = DecodeFailure::OverBudget;
    if (f != DecodeFailure::None) {
        r.failure = f;
        std::longjmp(r.jump, 1);
    }
}

/// The smallest scale of eighths that keeps `side` at or above `atLeast`.
unsigned scaleNum(unsigned side, int atLeast) {
    if (atLeast <= 0 || side <= static_cast<unsigned>(atLeast)) return 8;
    unsigned num = 1;
    while (num < 8 && (side * num + 7) / 8 < static_cast<unsigned>(atLeast)) ++num;
    return num;
}

/// The decode proper, apart from its state, so that a longjmp back here skips no destructor.
bool decode(JpegRead& r, const unsigned char* data, std::size_t size, int atLeast) {
    if (setjmp(r.jump)) return false;
    j_decompress_ptr d = &r.cinfo;
    jpeg_create_decompress(d);
    r.progress.progress_monitor = onProgress;
    d->progress = &r.progress;
    jpeg_mem_src(d, data, static_cast<unsigned long>(size));
    // A progressive file keeps every coefficient in one buffer; past this it is refused, as
    // there is no backing store to spill to.
    d->mem->max_memory_to_use = static_cast<long>(r.limits->maxMemory);
    if (jpeg_read_header(d, TRUE) != JPEG_HEADER_OK) return false;
    if (d->image_width == 0 || d->image_height == 0) return false;
    if (d->image_width > static_cast<unsigned>(r.limits->maxSide) ||
        d->image_height > static_cast<unsigned>(r.limits->maxSide)) {
        r.failure = DecodeFailure::TooLarge;  // from the header, before any pixel
        return false;
    }
    bool cmyk = d->jpeg_color_space == JCS_CMYK || d->jpeg_color_space == JCS_YCCK;
    d->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    d->scale_num = scaleNum(std::max(d->image_width, d->image_height), atLeast);
    d->scale_denom = 8;
    jpeg_calc_output_dimensions(d);
    if (d->output_components != 4) return false;
    jpeg_start_decompress(d);  // a progressive file's scans are all read here
    std::size_t w = d->output_width, h = d->output_height;
    r.out->rgba.assign(w * h * 4, 0);
    while (d->output_scanline < d->output_height) {
        JSAMPROW row = r.out->rgba.data() + static_cast<std::size_t>(d->output_scanline) * w * 4;
        if (jpeg_read_scanlines(d, &row, 1) != 1) return false;
    }
    if (cmyk) {
        // Adobe writes CMYK inverted: each colour is then C (or M, Y) times K.
        for (std::size_t i = 0; i < r.out->rgba.size(); i += 4) {
            unsigned char* p = &r.out->rgba[i];
            unsigned k = p[3];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((p[c] * k + 127) / 255);
            p[3] = 255;
        }
    }
    r.out->width = static_cast<int>(w);
    r.out->height = static_cast<int>(h);
    return true;  // what follows the last row is not needed
}

}  // namespace

DecodeFailure readJpeg(const unsigned char* data, std::size_t size, Image& out, const DecodeLimits& limits,
                       int atLeast) {
    out = Image{};
    if (!looksLikeJpeg(data, size)) return DecodeFailure::Bad;
    DecodeClock clock(limits);
    JpegRead r;
    r.limits = &limits;
    r.clock = &clock;
    r.out = &out;
    r.cinfo.err = jpeg_std_error(&r.err);
    r.err.error_exit = onError;
    r.err.output_message = quiet;
    r.err.emit_message = quietMessage;
    r.cinfo.client_data = &r;
    bool ok = decode(r, data, size, atLeast);
    jpeg_destroy_decompress(&r.cinfo);  // also one never created: it checks
    if (ok) return DecodeFailure::None;
    out = Image{};
    return r.failure;
}

}  // namespace platform::picture

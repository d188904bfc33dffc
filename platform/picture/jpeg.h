#pragma once
// JPEG with Debian's libjpeg-turbo, for the feed's icons, under limits.h's limits: the size
// from the header before any pixel, a memory cap on the coefficient buffer a progressive file
// needs, a cap on its scans, and the CPU time budget.
#include <cstddef>

#include "platform/http/http.h"
#include "platform/picture/limits.h"

namespace platform::picture {

/// True for bytes that start with a JPEG start-of-image marker.
bool looksLikeJpeg(const unsigned char* data, std::size_t size);
/// Decodes to RGBA. With `atLeast` > 0 the decoder's own scaling (by eighths) makes the picture
/// smaller while keeping its larger side at or above `atLeast` pixels (an icon is then scaled to
/// its exact size by the caller, from fewer pixels). On failure `out` is empty.
DecodeFailure readJpeg(const unsigned char* data, std::size_t size, Image& out, const DecodeLimits& limits,
                       int atLeast = 0);

}  // namespace platform::picture

#pragma once
// PNG in and out with Debian's libpng: the feed's icons (under limits.h's limits) and the
// game's own sprites and screenshots.
#include <cstddef>
#include <string>

#include "platform/http/http.h"
#include "platform/picture/limits.h"

namespace platform::picture {

/// True for bytes that start with the PNG signature.
bool looksLikePng(const unsigned char* data, std::size_t size);
/// Decodes to RGBA, 8 bits a channel, whatever the file's colour type and depth. On failure
/// `out` is left empty.
DecodeFailure readPng(const unsigned char* data, std::size_t size, Image& out, const DecodeLimits& limits = {});
/// RGBA pixels as a PNG file's bytes; empty when the picture has no pixels.
std::string encodePng(const Image& image);

}  // namespace platform::picture

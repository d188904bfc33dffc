/*
 * Converts between PNG bytes and the desktop's Image by way of platform::Image, which the codec
 * works on; failures come back as an empty Image or false.
 */
#include "platform/sdl/image_io.h"

#include <cstdio>

#include "platform/picture/png.h"
#include "platform/services/safe_file.h"

namespace platform::sdl {

namespace {

Image fromPicture(platform::Image&& p) {
    Image img;
    img.width = p.width;
    img.height = p.height;
    img.rgba = std::move(p.rgba);
    return img;
}

}  // namespace

Image loadPng(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Image{};
    std::string bytes;
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before fclose.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return Image{};
    return decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

Image decodePng(const unsigned char* data, int size) {
    platform::Image p;
    // The size is tested before the cast, which would turn a negative one into a huge one.
    if (size <= 0 || picture::readPng(data, static_cast<std::size_t>(size), p) != picture::DecodeFailure::None)
        return Image{};
    return fromPicture(std::move(p));
}

bool writePng(const std::string& path, const Image& image) {
    if (!image) return false;
    platform::Image p;
    p.width = image.width;
    p.height = image.height;
    p.rgba = image.rgba;
    std::string bytes = picture::encodePng(p);
    // When encoding yields no bytes, replaceFile is not called and path stays as it was.
    return !bytes.empty() && platform::replaceFile(path, bytes);  // as every file the game writes
}

}  // namespace platform::sdl

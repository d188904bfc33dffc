#include "platform/sdl/image_io.h"

#include <cstring>

// Private copies of the stb implementations: other modules may compile their own. Their
// warnings are stb's business, not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform::sdl {

static Image fromStb(unsigned char* px, int w, int h) {
    Image img;
    if (!px) return img;
    img.width = w;
    img.height = h;
    img.rgba.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(px);
    return img;
}

Image loadPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);  // before w and h are read
    return fromStb(px, w, h);
}

Image decodePng(const unsigned char* data, int size) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(data, size, &w, &h, &n, 4);
    return fromStb(px, w, h);
}

bool writePng(const std::string& path, const Image& image) {
    if (!image) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

}  // namespace platform::sdl

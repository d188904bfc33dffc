#pragma once
// PNG in and out for the desktop backend: the sprites and screenshots, through libpng
// (platform/picture/png.h), the one PNG reader of the native build.
#include <string>
#include <vector>

namespace platform::sdl {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  ///< width * height * 4, rows top to bottom
    explicit operator bool() const { return width > 0 && height > 0; }
};

/// An empty image when the file is missing or not a picture.
Image loadPng(const std::string& path);
/// Decodes PNG bytes held in memory (tests).
Image decodePng(const unsigned char* data, int size);
/// False when the file cannot be written.
bool writePng(const std::string& path, const Image& image);

}  // namespace platform::sdl

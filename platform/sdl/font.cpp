/*
 * Bakes printable ASCII from a TrueType file into one 512 by 512 atlas and turns strings into
 * quads that sample it. load() tries the paths in order and fills the glyph table, atlas and
 * metrics together from the first that works. layout() only reads that table, so until a load
 * succeeds it adds no quads and returns 0.
 */
#include "platform/sdl/font.h"

#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace platform::sdl {

bool Font::load(const std::vector<std::string>& candidates, float pixelHeight) {
    for (const std::string& path : candidates) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (ttf.empty()) continue;
        std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlas) * kAtlas);
        std::vector<stbtt_bakedchar> baked(95);
        int r = stbtt_BakeFontBitmap(ttf.data(), 0, pixelHeight, coverage.data(), kAtlas, kAtlas, 32, 95, baked.data());
        if (r == 0) continue;  // not a font stb can read
        stbtt_fontinfo info;
        if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) continue;
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        // Members change only from here on, after the last check that can skip a file, so a
        // rejected candidate leaves earlier state untouched.
        ascent_ = static_cast<float>(asc) * stbtt_ScaleForPixelHeight(&info, pixelHeight);
        height_ = pixelHeight;
        glyphs_.clear();
        for (const auto& b : baked)
            glyphs_.push_back({float(b.x0), float(b.y0), float(b.x1), float(b.y1), b.xoff, b.yoff, b.xadvance});
        atlas_.assign(coverage.size() * 4, 255);
        for (std::size_t i = 0; i < coverage.size(); ++i) atlas_[i * 4 + 3] = coverage[i];
        return true;
    }
    return false;
}

float Font::layout(const std::string& text, std::vector<Quad>* out) const {
    float x = 0;
    if (glyphs_.empty()) return 0;
    for (unsigned char c : text) {
        // Works per byte: the two UTF-8 bytes of an é give two question marks. This also keeps c -
        // 32 within 0 to 94, the baked range.
        if (c < 32 || c > 126) c = '?';
        const Glyph& g = glyphs_[c - 32];
        // A space has an empty box: no quad, but x still advances.
        if (out && g.x1 > g.x0) {
            out->push_back({x + g.xoff, g.yoff, x + g.xoff + (g.x1 - g.x0), g.yoff + (g.y1 - g.y0), g.x0 / kAtlas,
                            g.y0 / kAtlas, g.x1 / kAtlas, g.y1 / kAtlas});
        }
        x += g.xadvance;
    }
    return x;
}

}  // namespace platform::sdl

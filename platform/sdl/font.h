#pragma once
// Text for the desktop's own overlays (simulated ads, consent form, rate popup): a baked glyph
// atlas of a bold system font. Scenes never draw text; their labels are sprites.
#include <string>
#include <vector>

namespace platform::sdl {

class Font {
public:
    /// Bakes printable ASCII at `pixelHeight` from the first font file that exists; false when
    /// none does (the overlays then draw boxes without words).
    bool load(const std::vector<std::string>& candidates, float pixelHeight);
    bool loaded() const { return !atlas_.empty(); }

    int atlasWidth() const { return kAtlas; }
    int atlasHeight() const { return kAtlas; }
    /// Atlas as RGBA, white with coverage in alpha.
    const std::vector<unsigned char>& atlasRgba() const { return atlas_; }
    float pixelHeight() const { return height_; }
    float ascent() const { return ascent_; }

    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    /// Glyph quads of `text` with the baseline at y = 0, in baked pixels; returns the advance.
    float layout(const std::string& text, std::vector<Quad>* out) const;
    float width(const std::string& text) const { return layout(text, nullptr); }

private:
    static constexpr int kAtlas = 512;
    struct Glyph {
        float x0, y0, x1, y1, xoff, yoff, xadvance;
    };
    std::vector<Glyph> glyphs_;
    std::vector<unsigned char> atlas_;
    float height_ = 0, ascent_ = 0;
};

}  // namespace platform::sdl

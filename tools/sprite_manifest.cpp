// Writes "name width height left right" for every PNG in a folder, so the headless build knows
// sprite sizes without decoding any image: the size from the PNG header, and the first and last
// column that shows anything (alpha above a quarter), where a picture on a wider canvas ends.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/picture/png.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sprite_manifest PNG_DIR OUT_FILE\n");
        return 2;
    }
    std::vector<std::string> lines;
    std::filesystem::create_directories(argv[1]);
    for (auto& e : std::filesystem::directory_iterator(argv[1])) {
        if (e.path().extension() != ".png") continue;
        std::ifstream in(e.path(), std::ios::binary);
        unsigned char h[24] = {};
        in.read(reinterpret_cast<char*>(h), sizeof h);
        static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (!in || !std::equal(sig, sig + 8, h) || std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR") {
            std::fprintf(stderr, "sprite_manifest: %s is not a PNG\n", e.path().c_str());
            return 1;
        }
        auto be32 = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
        in.seekg(0);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        platform::Image picture;
        auto data = reinterpret_cast<const unsigned char*>(bytes.data());
        if (platform::picture::readPng(data, bytes.size(), picture) != platform::picture::DecodeFailure::None) {
            std::fprintf(stderr, "sprite_manifest: %s cannot be decoded\n", e.path().c_str());
            return 1;
        }
        const int w = picture.width, ht = picture.height;
        const unsigned char* px = picture.rgba.data();
        int left = w, right = -1;
        for (int y = 0; y < ht; ++y)
            for (int x = 0; x < w; ++x)
                if (px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] > 64) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (right < 0) left = 0, right = w - 1;  // nothing shows: the whole canvas
        lines.push_back(e.path().stem().string() + " " + std::to_string(be32(16)) + " " + std::to_string(be32(20)) +
                        " " + std::to_string(left) + " " + std::to_string(right + 1));
    }
    std::sort(lines.begin(), lines.end());
    std::ofstream out(argv[2]);
    for (auto& l : lines) out << l << "\n";
    return out ? 0 : 1;
}

// What the fuzz targets found, kept as cases: each input once crashed, overflowed or was let
// through, and is now refused with a clear reason. The sanitizer build is where the memory and
// undefined-behaviour ones would show again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"
#include "platform/http/http.h"
#include "platform/http/transport.h"
#include "platform/services/profile.h"
#include "support/feed_server.h"


namespace {

using platform::detail::decodePicture;

/// A seed picture of the fuzz corpus (kept there as base64 text).
std::string corpusPicture(const std::string& name) {
    std::ifstream in(std::string(SLIME_TEST_DIR) + "/../fuzz/corpus/image/" + name + ".b64");
    std::string text((std::istreambuf_iterator<char>(in)), {}), out;
    EXPECT_FALSE(text.empty()) << name;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        return c == '+' ? 62 : c == '/' ? 63 : -1;
    };
    unsigned bits = 0;
    int have = 0;
    for (char c : text) {
        int v = value(c);
        if (v < 0) continue;  // padding, line ends
        bits = bits << 6 | static_cast<unsigned>(v);
        have += 6;
        if (have >= 8) {
            have -= 8;
            out += static_cast<char>((bits >> have) & 0xFF);
        }
    }
    return out;
}

std::uint32_t crc32(const std::string& s) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32(type + data));
}

/// A 1 x 1 RGBA PNG whose pixel data inflates to `megabytes` of zeros (a deflate stream of
/// fixed-code matches, 258 bytes each).
std::string inflatingPng(int megabytes) {
    std::string z = "\x78\x01";
    std::uint64_t acc = 0;
    int n = 0;
    auto put = [&](std::uint32_t v, int count) {  // deflate packs bits from the low end
        acc |= static_cast<std::uint64_t>(v) << n;
        n += count;
        while (n >= 8) {
            z += static_cast<char>(acc & 0xFF);
            acc >>= 8;
            n -= 8;
        }
    };
    auto code = [&](std::uint32_t c, int len) {  // Huffman codes go most significant bit first
        std::uint32_t r = 0;
        for (int i = 0; i < len; ++i) r |= ((c >> i) & 1u) << (len - 1 - i);
        put(r, len);
    };
    put(1, 1);      // last block
    put(1, 2);      // fixed codes
    code(0x30, 8);  // literal 0
    for (long i = 0, total = static_cast<long>(megabytes) << 20; i < total / 258; ++i) {
        code(0xC5, 8);  // length 258 (symbol 285)
        code(0, 5);     // distance 1
    }
    code(0, 7);  // end of block
    put(0, 7);
    z += be32(1);  // an Adler-32 no reader gets to
    std::string ihdr = be32(1) + be32(1) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

// Icons come as PNG or JPEG, each read by its own maintained decoder; other formats are no
// icon the game takes. A 1 x 1 PNG whose data goes on to inflate to 100 MiB is read as the 1 x 1
// picture it is: nothing past its last row is inflated.
TEST(FuzzFindings, PngAndJpegDecodeAndOtherFormatsAreNoIcon) {
    const struct {
        const char* name;
        std::string bytes;
        int w, h;  // 0: refused as "bad-image"
    } cases[] = {
        {"png_2x2", corpusPicture("png_2x2"), 2, 2},   {"png_gray_3x1", corpusPicture("png_gray_3x1"), 3, 1},
        {"jpeg_4x4", corpusPicture("jpeg_4x4"), 4, 4}, {"PNG data inflating to 100 MiB", inflatingPng(100), 1, 1},
        {"gif_1x1", corpusPicture("gif_1x1"), 0, 0},   {"bmp_3x2", corpusPicture("bmp_3x2"), 0, 0},
        {"tga_2x2", corpusPicture("tga_2x2"), 0, 0},   {"pnm_2x2", corpusPicture("pnm_2x2"), 0, 0},
    };
    for (auto& c : cases) {
        platform::Image img;
        std::string reason;
        EXPECT_EQ(decodePicture(c.bytes, img, reason), c.w > 0) << c.name << ": " << reason;
        EXPECT_EQ(reason, c.w > 0 ? "" : "bad-image") << c.name;
        EXPECT_EQ(img.width, c.w) << c.name;
        EXPECT_EQ(img.height, c.h) << c.name;
        EXPECT_EQ(img.rgba.size(), static_cast<std::size_t>(c.w * c.h * 4)) << c.name;
    }
}

TEST(FuzzFindings, HostilePicturesAreRefusedWithTheirReason) {
    std::string tooManyCodes("\xFF\xD8\xFF\xC4\x10\x02\x00", 7);  // one DHT table of 16 x 255 codes
    tooManyCodes += std::string(16, '\xFF') + std::string(4080, '\x01');
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        // The earlier decoder wrote past its Huffman table: 16 lengths of 255 codes each, 4080 symbols for 256.
        {"JPEG Huffman table of 4080 codes", tooManyCodes, "bad-image"},
        {"the fuzzer's JPEG with such a table", corpusPicture("jpeg_dht_overflow"), "bad-image"},
        {"the fuzzer's JPEG that shifted a bit buffer too far", corpusPicture("jpeg_bitbuffer_shift"), "bad-image"},
        // It asked for 2 GiB at once for a chunk the file does not hold.
        {"PNG chunk claiming 2 GiB", corpusPicture("png_idat_2gib_length"), "bad-image"},
        {"PNM with a 45-digit width", "P6\n" + std::string(45, '2') + " 4\n255\n" + std::string(24, '\0'), "bad-image"},
        {"PNG of 1025 x 1", corpusPicture("png_1025x1_header"), "image-too-large"},
        {"PNG of 2000 x 2000", corpusPicture("png_2000x2000_header"), "image-too-large"},
        {"JPEG of 1025 x 1025", testing_support::noiseJpeg(1025, 1025), "image-too-large"},
        // 4 MiB of empty progressive scans: seconds of work for any decoder that reads them all.
        {"JPEG of 400,000 empty scans", testing_support::scanBombJpeg(1024, 400'000), "image-over-budget"},
        {"the scan-bomb seed", corpusPicture("jpeg_scan_bomb"), "image-over-budget"},
    };
    for (auto& c : cases) {
        platform::Image img;
        std::string reason;
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(decodePicture(c.bytes, img, reason)) << c.name;
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_TRUE(img.rgba.empty()) << c.name;
        // Within the CPU budget of a picture, with room for a sanitizer build.
        EXPECT_LT(ms, 1000 * platform::kPictureCpuSeconds * 5) << c.name;
    }
}

TEST(FuzzFindings, NumbersTooLargeForADoubleAreBadJsonNamingTheFile) {
    // The JSON reader throws a range error of its own for these; it escaped both readers.
    platform::Engine engine{platform::EngineConfig{}};
    engine.trace().setEchoLogs(false);
    try {
        platform::loadSceneText(engine, "S", R"({"canvas": {"referenceResolution": [1280, 7201e308]}})", "S.json");
        ADD_FAILURE() << "loaded";
    } catch (const platform::SceneError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("S.json: not valid JSON: ", 0), 0u) << e.what();
    }
    try {
        platform::DeviceProfile::parse(R"({"screen": [1280, 1e400]})", "p.json");
        ADD_FAILURE() << "parsed";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("p.json: not valid JSON: ", 0), 0u) << e.what();
    }
}

}  // namespace

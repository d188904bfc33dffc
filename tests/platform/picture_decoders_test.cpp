// The native picture decoders under their limits (libpng, libjpeg-turbo): what stops a decode
// (size, memory, scans, CPU time, a cancel), a progressive JPEG scaled by the decoder itself, and
// the worker that decodes the feed's icons: cancelled pictures never come back, and closing it
// waits for no picture.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/http/decoder.h"
#include "platform/http/transport.h"
#include "platform/picture/jpeg.h"
#include "platform/picture/png.h"
#include "support/feed_server.h"

namespace {

using namespace platform;
using picture::DecodeFailure;
using picture::DecodeLimits;

const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

DecodeFailure decode(const std::string& bytes, const DecodeLimits& limits, Image& out, int atLeast = 0) {
    if (picture::looksLikePng(bytesOf(bytes), bytes.size()))
        return picture::readPng(bytesOf(bytes), bytes.size(), out, limits);
    return picture::readJpeg(bytesOf(bytes), bytes.size(), out, limits, atLeast);
}

TEST(PictureDecoders, EachLimitStopsTheDecodeWithItsReason) {
    const std::string photo = testing_support::noiseJpeg(1024, 1024, 3, true);  // progressive
    const std::string png = testing_support::pngPicture(1024, 1024);
    std::atomic<bool> cancelled{true};
    auto with = [](auto change) {
        DecodeLimits l;
        change(l);
        return l;
    };
    const struct {
        const char* name;
        const std::string& bytes;
        DecodeLimits limits;
        DecodeFailure want;
    } cases[] = {
        {"JPEG as it is", photo, {}, DecodeFailure::None},
        {"PNG as it is", png, {}, DecodeFailure::None},
        {"JPEG wider than allowed", photo, with([](DecodeLimits& l) { l.maxSide = 1023; }), DecodeFailure::TooLarge},
        {"PNG wider than allowed", png, with([](DecodeLimits& l) { l.maxSide = 1023; }), DecodeFailure::TooLarge},
        // The coefficients of a 1024 x 1024 progressive JPEG need 6 MiB.
        {"JPEG over its memory", photo, with([](DecodeLimits& l) { l.maxMemory = 1u << 20; }), DecodeFailure::Bad},
        {"PNG over its memory", png, with([](DecodeLimits& l) { l.maxMemory = 16u << 10; }), DecodeFailure::Bad},
        {"JPEG of more scans than allowed", photo, with([](DecodeLimits& l) { l.maxScans = 3; }),
         DecodeFailure::OverBudget},
        {"JPEG over its CPU time", photo, with([](DecodeLimits& l) { l.cpuSeconds = 1e-4; }),
         DecodeFailure::OverBudget},
        {"PNG over its CPU time", png, with([](DecodeLimits& l) { l.cpuSeconds = 1e-6; }), DecodeFailure::OverBudget},
        {"JPEG cancelled", photo, with([&](DecodeLimits& l) { l.cancel = &cancelled; }), DecodeFailure::Cancelled},
        {"PNG cancelled", png, with([&](DecodeLimits& l) { l.cancel = &cancelled; }), DecodeFailure::Cancelled},
    };
    for (auto& c : cases) {
        Image img;
        EXPECT_EQ(decode(c.bytes, c.limits, img), c.want) << c.name;
        if (c.want == DecodeFailure::None) {
            EXPECT_EQ(img.width, 1024) << c.name;
            EXPECT_EQ(img.rgba.size(), 1024u * 1024 * 4) << c.name;
        } else {
            EXPECT_TRUE(img.rgba.empty()) << c.name;
        }
    }
}

// An icon needs few of a big JPEG's pixels: the decoder scales by eighths, never below the side
// asked for, and the client scales the rest of the way.
TEST(PictureDecoders, AJpegIsDecodedAtTheSmallestEighthThatStillCoversTheIcon) {
    const std::string photo = testing_support::noiseJpeg(1024, 512, 5, true);
    const struct {
        int atLeast, wantWidth;
    } cases[] = {{0, 1024}, {140, 256}, {128, 128}, {129, 256}, {1000, 1024}, {2000, 1024}};
    for (auto c : cases) {
        Image img;
        ASSERT_EQ(picture::readJpeg(bytesOf(photo), photo.size(), img, {}, c.atLeast), DecodeFailure::None)
            << c.atLeast;
        EXPECT_EQ(img.width, c.wantWidth) << c.atLeast;
        EXPECT_EQ(img.height, c.wantWidth / 2) << c.atLeast;
    }
    Image icon;
    std::string reason;
    ASSERT_TRUE(detail::decodePicture(photo, icon, reason, 140)) << reason;
    EXPECT_EQ(icon.width, 140);
    EXPECT_EQ(icon.height, 70);
}

detail::PictureDecoder::Job job(std::uint64_t seq, const std::string& bytes) {
    detail::PictureDecoder::Job j;
    j.seq = seq;
    j.bytes = bytes;
    j.fitSide = 140;
    return j;
}

TEST(PictureDecoders, CancelledPicturesNeverComeBackAndTheOthersDo) {
    const std::string photo = testing_support::noiseJpeg(1024, 1024, 7, true);
    detail::WorkerPictureDecoder worker;
    for (std::uint64_t seq = 1; seq <= 8; ++seq) worker.submit(job(seq, photo));
    for (std::uint64_t seq = 1; seq <= 8; seq += 2) worker.cancel(seq);  // waiting or running
    worker.waitIdle();
    std::vector<std::uint64_t> back;
    for (auto& j : worker.takeDone()) {
        back.push_back(j.seq);
        EXPECT_TRUE(j.ok) << j.reason;
        EXPECT_TRUE(j.bytes.empty());  // the encoded bytes go as soon as the pixels are out
        EXPECT_EQ(j.image.width, 140);
    }
    EXPECT_EQ(back, (std::vector<std::uint64_t>{2, 4, 6, 8}));
}

// The window closes at once however many pictures wait: the one being decoded stops at its next
// row or scan, the rest are dropped.
TEST(PictureDecoders, ClosingWaitsForNoPicture) {
    const std::string photo = testing_support::noiseJpeg(1024, 1024, 9, true);
    const std::string bomb = testing_support::scanBombJpeg(1024, 400'000);
    auto worker = std::make_unique<detail::WorkerPictureDecoder>();
    for (std::uint64_t seq = 1; seq <= 64; ++seq) worker->submit(job(seq, seq % 2 ? bomb : photo));
    auto t0 = std::chrono::steady_clock::now();
    worker.reset();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    RecordProperty("close_ms", std::to_string(ms));
    EXPECT_LT(ms, 500);
}

}  // namespace

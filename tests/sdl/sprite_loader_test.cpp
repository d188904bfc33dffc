#ifdef SLIME_HAVE_SDL
// Sprite pictures decoded ahead on a worker: what the render thread gets is the same picture
// whether the worker got there first or not, and clear edges never turn dark when scaled.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include <unistd.h>

#include "platform/sdl/image_io.h"
#include "platform/sdl/sprite_loader.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::PreparedPicture;

TEST(PreparedPicture, ClearPixelsTakeTheirNeighboursColourAndKeepTheirAlpha) {
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0};  // red, clear, clear
    PreparedPicture p = platform::sdl::preparePicture(rgba, 3, 1);
    EXPECT_FALSE(p.opaque);
    EXPECT_EQ(p.argb(0), 0xffff0000u);
    EXPECT_EQ(p.argb(1), 0x00ff0000u);  // red, fully clear
    EXPECT_EQ(p.argb(2), 0x00000000u);  // no visible neighbour: stays as it was
    const unsigned char solid[] = {1, 2, 3, 255};
    EXPECT_TRUE(platform::sdl::preparePicture(solid, 1, 1).opaque);
}

class SpriteLoaderTest : public ::testing::Test {
protected:
    SpriteLoaderTest() {
        dir = fs::temp_directory_path() / ("slime-sprites-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (int i = 0; i < kCount; ++i) {
            platform::sdl::Image img;
            img.width = 10 + i;
            img.height = 5;
            img.rgba.assign(static_cast<std::size_t>(img.width) * img.height * 4, 200);
            platform::sdl::writePng(path(i), img);
        }
    }
    ~SpriteLoaderTest() override { fs::remove_all(dir); }
    std::string path(int i) const { return (dir / ("s" + std::to_string(i) + ".png")).string(); }
    std::vector<platform::sdl::SpriteLoader::Job> jobs() const {
        std::vector<platform::sdl::SpriteLoader::Job> out;
        for (int i = 0; i < kCount; ++i) out.push_back({&keys[i], path(i)});
        out.push_back({&keys[kCount], (dir / "missing.png").string()});
        return out;
    }
    /// Long enough for the workers on a machine busy with other tests.
    static bool inTime(std::chrono::steady_clock::time_point since) {
        return std::chrono::steady_clock::now() - since < std::chrono::seconds(20);
    }
    static constexpr int kCount = 40;
    fs::path dir;
    int keys[kCount + 1] = {};
};

TEST_F(SpriteLoaderTest, EveryPictureComesOutOnceWhoeverDecodesIt) {
    platform::sdl::SpriteLoader loader;
    loader.start(jobs());
    // The render thread asks for some at once (some the worker has not reached yet) ...
    std::set<const void*> seen;
    for (int i = kCount - 1; i >= 0; i -= 3) {
        PreparedPicture p = loader.take(&keys[i], path(i));
        ASSERT_TRUE(p) << i;
        EXPECT_EQ(p.width, 10 + i);
        seen.insert(&keys[i]);
    }
    // ... and collects the rest as the worker finishes them.
    for (auto t0 = std::chrono::steady_clock::now(); inTime(t0) && seen.size() < kCount;) {
        auto [key, p] = loader.takeAnyReady();
        if (!key) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (key == &keys[kCount]) {
            EXPECT_FALSE(p);  // the missing file: an empty picture, no crash
            continue;
        }
        EXPECT_TRUE(seen.insert(key).second) << "a picture came out twice";
        int i = static_cast<int>(static_cast<const int*>(key) - keys);
        EXPECT_EQ(p.width, 10 + i);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kCount));
}

TEST_F(SpriteLoaderTest, StoppingHalfwayForgetsEverything) {
    platform::sdl::SpriteLoader loader;
    loader.start(jobs());
    loader.stop();
    EXPECT_EQ(loader.takeAnyReady().first, nullptr);
    // Asked for after a stop, a picture is decoded on the spot.
    EXPECT_EQ(loader.take(&keys[3], path(3)).width, 13);
}

TEST_F(SpriteLoaderTest, ANewListReplacesWhatIsLeftAndAPictureHandedOutCanComeAgain) {
    platform::sdl::SpriteLoader loader;
    loader.start(jobs());
    ASSERT_TRUE(loader.take(&keys[0], path(0)));  // handed out, then its texture is dropped
    loader.start({{&keys[0], path(0)}, {&keys[1], path(1)}});
    std::set<const void*> seen;
    for (auto t0 = std::chrono::steady_clock::now(); inTime(t0);) {
        auto [key, p] = loader.takeAnyReady();
        if (key) {
            // What the first list finished stays, the missing file's empty picture among it.
            EXPECT_EQ(static_cast<bool>(p), key != &keys[kCount]);
            seen.insert(key);
        } else if (seen.count(&keys[0]) && seen.count(&keys[1])) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_TRUE(seen.count(&keys[0])) << "the picture asked for again never came";
    EXPECT_TRUE(seen.count(&keys[1]));
}

TEST_F(SpriteLoaderTest, AHandedOutKeyAddedWithAnotherPictureGivesThatOne) {
    platform::sdl::SpriteLoader loader;
    auto widthOf = [&](const void* wanted) {
        for (auto t0 = std::chrono::steady_clock::now(); inTime(t0);) {
            auto [key, p] = loader.takeAnyReady();
            if (key == wanted) return p.width;
            if (!key) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    };
    // Added before any list: the workers start for it.
    ASSERT_EQ(loader.take(&keys[0], path(0)).width, 10);
    loader.add({&keys[0], path(7)});  // the same sprite's other (sharper) picture
    EXPECT_EQ(widthOf(&keys[0]), 17);
    // The last of a long list is handed out before the workers reach its job, then added with
    // another picture: the job left in the list must not run in its place.
    loader.start(jobs());
    const int last = kCount - 1;
    ASSERT_EQ(loader.take(&keys[last], path(last)).width, 10 + last);
    loader.add({&keys[last], path(1)});
    EXPECT_EQ(widthOf(&keys[last]), 11);
}

}  // namespace
#endif  // SLIME_HAVE_SDL

/*
 * Points the opener at a small shell script in a temporary directory, opens an address and reads
 * back what the script wrote down. The opened program runs on its own, so the tests wait for its
 * output file to appear before they compare.
 */
#ifdef SLIME_HAVE_SDL
// Addresses on a desktop: the opener gets the address as one argument with no shell in between,
// and opens only what the device's rule lets through (tests/platform/open_address_test.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "platform/sdl/url_opener.h"

namespace {

const char* kStore = "https://store.example/apps/details?id=";

class UrlOpenerTest : public ::testing::Test {
protected:
    UrlOpenerTest() {
        dir = std::filesystem::temp_directory_path() / ("slime-url-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // A stand-in for xdg-open that writes down how many arguments it got and the first.
        opener = dir / "fake-open";
        // The script writes to "got.tmp" and then renames it to "got". The rename happens in one
        // step, so whoever sees "got" sees it complete.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"" << (dir / "got").string()
                              << ".tmp\"\nmv \"" << (dir / "got").string() << ".tmp\" \"" << (dir / "got").string()
                              << "\"\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }
    ~UrlOpenerTest() override { std::filesystem::remove_all(dir); }
    std::string waitForOutput() {
        // Waits up to 500 * 10 ms, five seconds. If the file never comes, the result is an empty
        // string and the comparison fails instead of hanging.
        for (int i = 0; i < 500 && !std::filesystem::exists(dir / "got"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(dir / "got");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir, opener;
};

TEST_F(UrlOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    platform::sdl::UrlOpener o(kStore);
    o.program = opener.string();
    // A shell would split this at the space and the semicolon and run `touch`, leaving a "pwned"
    // file; passed as one argument, it arrives unchanged.
    const std::string tricky = "https://example.com/?q=a b;touch " + (dir / "pwned").string() + "&x=$(id)";
    ASSERT_TRUE(o.open(tricky));
    EXPECT_EQ(waitForOutput(), "1\n" + tricky + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST_F(UrlOpenerTest, MapsTheStoreAddressAndRefusesOthers) {
    platform::sdl::UrlOpener o(kStore);
    o.program = opener.string();
    std::string why;
    EXPECT_FALSE(o.open("file:///etc/passwd", &why));
    EXPECT_NE(why.find("refused"), std::string::npos);
    ASSERT_TRUE(o.open("market://details?id=com.example.slime"));
    // `kStore` ends in "id=", so the package name from the market address goes straight after it.
    EXPECT_EQ(waitForOutput(), "1\n" + std::string(kStore) + "com.example.slime\n");
}

TEST_F(UrlOpenerTest, AMissingOpenerIsReportedNotFatal) {
    platform::sdl::UrlOpener o(kStore);
    o.program = (dir / "no-such-program").string();
    std::string why;
    // The address itself is acceptable, so the failure has to come from starting the program.
    EXPECT_FALSE(o.open("https://example.com", &why));
    EXPECT_NE(why.find("could not start"), std::string::npos);
}

}  // namespace
#endif  // SLIME_HAVE_SDL

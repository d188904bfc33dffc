// Which addresses a window may open and what a store link becomes: the one rule both window
// backends follow.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/device.h"

namespace {

const char* kStore = "https://store.example/apps/details?id=";

TEST(OpenableAddress, OnlyWebAndStoreAddressesOpen) {
    struct Case {
        const char* url;
        std::string expected;
    };
    const Case cases[] = {
        {"https://example.com/privacy", "https://example.com/privacy"},
        {"http://example.com/a?b=c", "http://example.com/a?b=c"},
        {"market://details?id=com.example.slime", std::string(kStore) + "com.example.slime"},
        {"market://details?hl=en&id=com.other.game", std::string(kStore) + "com.other.game"},
        {"market://details?id=", kStore},  // no package name: the store page with none
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"xdg-open", ""},
        {"--help", ""},
        {"https://example.com/\nsecond-line", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::Device::openableAddress(c.url, kStore), c.expected) << c.url;
}

TEST(OpenableAddress, AStorePageThatIsNoWebAddressOpensNothing) {
    EXPECT_EQ(platform::Device::openableAddress("market://details?id=x", "file:///tmp/"), "");
}

}  // namespace

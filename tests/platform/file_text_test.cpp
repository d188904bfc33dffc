// Whole-file reads and writes and line splitting without C++ streams: the bytes come back as they
// are, and lines split exactly as std::getline splits them (the readers were written against it).
#include "platform/services/file_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using platform::readFileText;
using platform::TextLines;
using platform::writeFileText;
namespace fs = std::filesystem;

namespace {

class FileText : public ::testing::Test {
protected:
    FileText() {
        dir = fs::temp_directory_path() / ("slime-file-text-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~FileText() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(FileText, BytesComeBackAsWritten) {
    std::string big(200'000, 'x');
    for (std::size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>(i % 256);
    static const char kBinary[] = "nul\0inside\xff\x80\0";  // its last NUL is the file's, not the terminator
    const std::string cases[] = {
        "",  "no trailing newline", "crlf\r\nlines\r\n", std::string(kBinary, sizeof kBinary - 1),
        big,  // more than one piece of any buffer
    };
    for (const std::string& text : cases) {
        ASSERT_TRUE(writeFileText(path("f"), text));
        EXPECT_EQ(fs::file_size(path("f")), text.size());
        auto back = readFileText(path("f"));
        ASSERT_TRUE(back.has_value()) << text.substr(0, 40);
        EXPECT_EQ(*back, text) << text.substr(0, 40);
    }
}

TEST_F(FileText, WhatCannotBeReadOrWrittenSaysSo) {
    EXPECT_EQ(readFileText(path("missing")), std::nullopt);
    EXPECT_EQ(readFileText(dir.string()), std::nullopt);  // a folder opens, but holds no bytes to read
    EXPECT_FALSE(writeFileText(path("no-such-folder/f"), "text"));
    EXPECT_FALSE(writeFileText(dir.string(), "text"));
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(FileText, WritingReplacesTheWholeFile) {
    ASSERT_TRUE(writeFileText(path("f"), "a longer first content\n"));
    ASSERT_TRUE(writeFileText(path("f"), "short"));
    EXPECT_EQ(readFileText(path("f")), "short");
}

TEST(TextLinesSplit, SplitsAsGetlineDoes) {
    static const char kNuls[] = "nul\0a\n\0\n\0";  // a last line that is one NUL, with no newline
    const std::string cases[] = {
        "",
        "\n",
        "\n\n",
        "one",
        "one\n",
        "one\ntwo",
        "one\r\ntwo\r\n",
        "\r",
        "a\n\nb\n\n",
        std::string(kNuls, sizeof kNuls - 1),
    };
    for (const std::string& text : cases) {
        std::vector<std::string> want, got;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) want.push_back(line);
        TextLines lines(text);
        for (std::string_view line; lines.next(line);) got.emplace_back(line);
        EXPECT_EQ(got, want) << testing::PrintToString(text);
    }
}

}  // namespace

// A trace line is one line whatever its words hold: an address built from a profile's package
// id, a feed's text or a script's quoted words cannot forge a line of its own.
#include "platform/core/trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/fixture.h"

using testing_support::EngineFixture;

namespace {

TEST(TraceText, ControlCharactersAndLineSeparatorsAreEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain words stay as they are", "plain words stay as they are"},
        {"com.x\n0.000 quit", "com.x\\n0.000 quit"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {std::string("nul\0bel\a esc\x1b del\x7f", 18), "nul\\x00bel\\x07 esc\\x1b del\\x7f"},
        {"line\u2028separator\u2029paragraph", "line\\u2028separator\\u2029paragraph"},
        {"next\u0085line", "next\\u0085line"},
        {"caf\u00e9 \u2013 \u00a0 \u2030 stay", "caf\u00e9 \u2013 \u00a0 \u2030 stay"},  // printable UTF-8 untouched
        {"cut \xe2\x80", "cut \xe2\x80"},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(platform::escapeLineText(in), out) << in;
}

class TraceLines : public EngineFixture {};

TEST_F(TraceLines, APackageIdWithANewlineCannotForgeALine) {
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    engine.trace().setSink(sink);
    engine.device().openURL("market://details?id=com.x\n0.000 quit\u2028more");
    platform::logError("feed title\r\n0.000 error forged");
    engine.trace().setSink(nullptr);
    std::rewind(sink);
    std::string text;
    for (int c; (c = std::fgetc(sink)) != EOF;) text += static_cast<char>(c);
    std::fclose(sink);
    EXPECT_EQ(text,
              "0.000 gate shown market://details?id=com.x\\n0.000 quit\\u2028more\n"
              "0.000 error feed title\\r\\n0.000 error forged\n");
    ASSERT_EQ(engine.trace().lines().size(), 2u);
    // The address first shows in the grown-up gate's line.
    EXPECT_EQ(engine.trace().lines()[0], "0.000 gate shown market://details?id=com.x\\n0.000 quit\\u2028more");
}

}  // namespace

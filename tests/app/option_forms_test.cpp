// The command line's conventions: every value as `--opt value` or `--opt=value`, one table of
// options behind --help and the README's table, and the log levels.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

// Feeds argument lists to the real option parser and compares the resulting Options or the error
// text, then holds the table behind --help against the printed help and the README. The helper
// here turns strings into the argc and argv a program receives. The program name goes in before
// any pointer is taken, since inserting later could move the strings and leave the pointers
// dangling. The strings belong to this call and last until parsing has returned.
app::Options parse(std::vector<std::string> args) {
    args.insert(args.begin(), "slime");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data());
}

// Every row parses both spellings and applies one check to each, so the two forms cannot drift
// apart. The value "a=b.play" shows that the joined form splits at the first equals sign:
// "--play=a=b.play" gives the name a=b.play, not a.
TEST(OptionForms, AValueGivenWithAnEqualsSignIsTheSameAsOneGivenAfterASpace) {
    struct Case {
        std::vector<std::string> spaced, joined;
        std::function<bool(const app::Options&)> same;
    };
    const Case cases[] = {
        {{"--seed", "12"}, {"--seed=12"}, [](const app::Options& o) { return o.seed == 12 && o.seedGiven; }},
        {{"--trace", "-"}, {"--trace=-"}, [](const app::Options& o) { return o.traceFile == "-"; }},
        {{"--play", "a=b.play"}, {"--play=a=b.play"}, [](const app::Options& o) { return o.playFile == "a=b.play"; }},
        {{"--window", "800x600"},
         {"--window=800x600"},
         [](const app::Options& o) { return o.windowWidth == 800 && o.windowHeight == 600; }},
        {{"--seconds", "1.5"},
         {"--seconds=1.5"},
         [](const app::Options& o) { return o.seconds == 1.5 && o.secondsGiven; }},
        {{"--autoplay", "pink"}, {"--autoplay=pink"}, [](const app::Options& o) { return o.autoplay == "pink"; }},
        {{"--log-level", "error"}, {"--log-level=error"}, [](const app::Options& o) { return o.quiet; }},
        {{"--log-level", "info"}, {"--log-level=info"}, [](const app::Options& o) { return !o.quiet; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joined[0]);
        EXPECT_TRUE(c.same(parse(c.spaced)));
        EXPECT_TRUE(c.same(parse(c.joined)));
    }
    EXPECT_TRUE(parse({"--quiet"}).quiet);
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
}

// A flag given a value, an option left without one and an empty value are three different
// mistakes. "--log-level=" does supply a value, an empty one, so it is refused for its content and
// not as missing.
TEST(OptionForms, MisusedFormsAreRefusedWithOneLineSayingWhy) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--headless=1"}, "--headless takes no value"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed=x"}, "--seed needs a whole number from 0 to 1000000000000000"},
        {{"--log-level", "debug"}, "--log-level takes error or info"},
        {{"--log-level="}, "--log-level takes error or info"},
        {{"--bogus=3"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args[0]);
        try {
            parse(args);
            // Reached when parsing did not throw. Without it, an option wrongly accepted would
            // pass the test unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(e.what(), message);
        }
    }
}

/// The option names of the README's table of options, in its order.
std::vector<std::string> readmeOptions() {
    std::ifstream in(std::string(SLIME_TEST_DIR) + "/../README.md");
    std::vector<std::string> names;
    std::string line;
    bool inTable = false;
    // Takes the first option name in a table row, stopping at the first character that is not a
    // small letter or a hyphen. The header and the ruling under it don't match, so they add no
    // name.
    const std::regex first("^\\| `(--[a-z-]+)");
    while (std::getline(in, line)) {
        // Rows count from this header to the next empty line, which keeps options mentioned
        // elsewhere in the README out of the list. If the file or the header is missing the list
        // stays empty, and the comparison with the help names fails.
        if (line.rfind("| Option | Meaning |", 0) == 0) inTable = true;
        else if (inTable && line.empty()) break;
        std::smatch m;
        if (inTable && std::regex_search(line, m, first)) names.push_back(m[1]);
    }
    return names;
}

TEST(OptionForms, HelpListsEveryOptionOnOneLineInTheOrderOfTheReadmesTable) {
    std::vector<std::string> helpNames;
    for (const app::OptionHelp& h : app::optionHelp()) {
        helpNames.push_back(h.name);
        // Rebuilds the start of the help line, such as "  --log-level error|info ". The closing
        // space stops an option from matching a longer name that begins the same way. An option
        // without a value has an empty string there, so the name is followed directly by that
        // space.
        std::string row = std::string("  ") + h.name + (*h.value ? std::string(" ") + h.value : "") + " ";
        std::istringstream text(app::usageText());
        int lines = 0;
        for (std::string l; std::getline(text, l);)
            lines += l.rfind(row, 0) == 0 && l.find(h.meaning) != std::string::npos;
        EXPECT_EQ(lines, 1) << h.name;
    }
    EXPECT_EQ(std::set<std::string>(helpNames.begin(), helpNames.end()).size(), helpNames.size()) << "a name twice";
    // Comparing the lists as vectors checks the order as well as the names.
    EXPECT_EQ(readmeOptions(), helpNames) << "README.md's table of options and --help list the same options";
}

}  // namespace

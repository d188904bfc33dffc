// The one list of slime styles: the command line takes exactly its names, each has the play
// script that autoplay runs, and it follows the bowls of bowl selection in order.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/play_script.h"
#include "app/slime_styles.h"

namespace {

app::Options parse(std::vector<std::string> args) {
    args.insert(args.begin(), "slime");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(SlimeStyles, AutoplayTakesEveryListedStyleAndAllAndNothingElse) {
    for (std::string_view s : app::kSlimeStyles) EXPECT_EQ(parse({"--autoplay", std::string(s)}).autoplay, s);
    EXPECT_EQ(parse({"--autoplay", "all"}).autoplay, "all");
    for (const char* bad : {"mint", "Pink", ""}) {
        SCOPED_TRACE(bad);
        try {
            parse({"--autoplay", bad});
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "--autoplay takes rainbow, pink, blue or all");
        }
    }
    EXPECT_NE(std::string(app::usageText()).find("  --autoplay rainbow|pink|blue|all "), std::string::npos);
}

TEST(SlimeStyles, EachHasItsPlayScriptAndItsBowlInOrder) {
    std::ifstream in(std::string(SLIME_SCENES_DIR) + "/SelectionScene.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    nlohmann::json bowls;
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "SelectionController") bowls = o["scripts"][0]["fields"]["AllBowlsObjs"];
    ASSERT_EQ(bowls.size(), app::kSlimeStyles.size());
    for (std::size_t i = 0; i < bowls.size(); ++i) {
        std::string style(app::kSlimeStyles[i]);
        SCOPED_TRACE(style);
        std::string bowl = "Canvas/Bowl" + std::string(1, static_cast<char>(std::toupper(style[0]))) + style.substr(1);
        EXPECT_EQ(bowls[i].get<std::string>(), bowl);
        std::string play = app::slimeStylePlay(SLIME_PLAYS_DIR, style);
        ASSERT_TRUE(std::filesystem::exists(play)) << play;
        EXPECT_FALSE(app::loadPlayScript(play).empty());
    }
}

}  // namespace

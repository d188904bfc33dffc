// Nothing fills on either network for three minutes and six loading screens (ads_nofill_long):
// the second network's loads thin out instead of growing with each loading screen.
#include <gtest/gtest.h>

#include <map>

#include "app/play_script.h"
#include "app/session.h"

namespace {

TEST(NoFillLongPlay, SecondNetworkLoadsStayAtTwoPerTenSecondsAfterTheFirstMinute) {
    std::string dir = SLIME_PLAYS_DIR;
    app::SessionOptions o;
    o.echoLogs = false;
    o.profile = platform::DeviceProfile::load(dir + "/profiles/ads_nofill.json");
    app::Session s(o);
    s.start();
    app::PlayScriptPlayer(s).run(app::loadPlayScript(dir + "/ads_nofill_long.play"));
    std::map<int, int> perTen;  // 10-second window -> load lines
    int loadingScreens = 0, shows = 0;
    double end = 0;
    for (auto& l : s.engine().trace().lines()) {
        double t = std::stod(l);
        end = t;
        loadingScreens += l.find(" scene LoadingMenu") != std::string::npos;
        shows += l.find(" ad second interstitial show ") != std::string::npos;
        if (l.find(" ad second ") != std::string::npos && l.find(" load ") != std::string::npos)
            ++perTen[static_cast<int>(t / 10)];
    }
    EXPECT_EQ(loadingScreens, 6);
    EXPECT_EQ(shows, 5) << "every loading screen after the first asks the second network";
    ASSERT_GT(end, 170);
    for (int w = 6; w <= static_cast<int>(end / 10); ++w) EXPECT_LE(perTen[w], 2) << "from " << w * 10 << " s";
    int total = 0;
    for (auto& [w, n] : perTen) total += n;
    EXPECT_LT(total, 40);
}

}  // namespace

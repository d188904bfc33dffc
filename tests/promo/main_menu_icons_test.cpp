// The real main menu with its three icon slots, fed by the local feed server.
#include <gtest/gtest.h>

#include "app/play_script.h"
#include "app/session.h"
#include "support/feed_server.h"

using testing_support::Reply;

namespace {

// Searches the whole trace since the session began and counts each matching line once. An expected
// count of 1 therefore also rules out a repeat earlier in the run.
int count(app::Session& s, const std::string& text) {
    int n = 0;
    for (auto& l : s.engine().trace().lines()) n += l.find(text) != std::string::npos;
    return n;
}

// A click opens the store page only when the grown-up answers the gate, and reports only then.
TEST(MainMenuIcons, TheMenusSlotsShowTheFeedAndAClickOpensTheStorePageBehindTheGate) {
    // The click report goes once the grown-up passed the gate; with `promoReport` "atTap" it goes
    // at the tap, whatever the gate's answer.
    struct Case {
        std::string answer, report;
        int hits;
    };
    // Three gate answers are crossed with two report settings. The last number is the expected
    // count of click reports: under "afterGate" only "pass" gives one, under "atTap" all three
    // answers do.
    for (const Case& c : {Case{"pass", "afterGate", 1}, Case{"none", "afterGate", 0}, Case{"fail", "afterGate", 0},
                          Case{"pass", "atTap", 1}, Case{"none", "atTap", 1}, Case{"fail", "atTap", 1}}) {
        const std::string& answer = c.answer;
        SCOPED_TRACE(answer + " " + c.report);
        // A new server for each case starts the hit counts at zero. It is declared before the
        // session, so it is destroyed after it and outlives any request still under way.
        testing_support::FeedServer server;
        std::vector<testing_support::FeedRecord> records;
        for (int id = 1; id <= 3; ++id)
            records.push_back({id, "com.studio.app" + std::to_string(id), true,
                               server.url("/i" + std::to_string(id) + ".png"),
                               server.url("/hit/" + std::to_string(id))});
        server.serve("/feed", Reply::text(testing_support::feedJson(records)));
        for (int id = 1; id <= 3; ++id)
            server.serve("/i" + std::to_string(id) + ".png", Reply::picture(testing_support::pngPicture(96, 96)));
        // Only the second slot is tapped, so only its report address needs a reply.
        server.serve("/hit/2", Reply::text("ok"));

        app::SessionOptions o;
        o.echoLogs = false;
        o.profile.feedUrl = server.url("/feed");
        o.profile.allowLocalFeed = true;  // the feed server is on this machine
        o.profile.parentalGate = answer;
        o.profile.promoReport = c.report;
        app::Session s(o);
        s.start("MainMenu");
        // The wait after the tap gives the gate time to be answered and the report time to reach
        // the server.
        app::PlayScriptPlayer(s).run(app::parsePlayScript(R"(
until "sprite MainMenu/Canvas/IconAdSlot2 promo_icon_2" within 5
wait 0.5
tap IconAdSlot2
wait 0.5
)"));
        EXPECT_EQ(count(s, "sprite MainMenu/Canvas/IconAdSlot1 promo_icon_1"), 1);
        EXPECT_EQ(count(s, "gate shown https://play.google.com/store/apps/details?id=com.studio.app2"), 1) << answer;
        // The store page depends on the answer alone. With "fail" and "atTap" the report is
        // counted once, yet no page opens.
        EXPECT_EQ(count(s, "url https://play.google.com/store/apps/details?id=com.studio.app2"),
                  answer == "pass" ? 1 : 0)
            << answer;
        EXPECT_EQ(count(s, "gate refused 1"), answer == "fail" ? 1 : 0) << answer;
        EXPECT_EQ(server.hits("/hit/2"), c.hits);
        EXPECT_EQ(count(s, " error "), 0);
        if (c.report == "afterGate" && answer == "pass") {
            const auto& lines = s.engine().trace().lines();
            // Gives the index of the first line holding the text, or -1; a larger index means a
            // later event.
            auto at = [&](const std::string& text) {
                for (std::size_t i = 0; i < lines.size(); ++i)
                    if (lines[i].find(text) != std::string::npos) return static_cast<long>(i);
                return -1L;
            };
            EXPECT_GT(at("http GET " + server.url("/hit/2")), at("gate passed"));
            // Needed beside the check above: if the gate line were missing, its index of -1 would
            // let any report found pass as later.
            EXPECT_GT(at("gate passed"), 0);
        }
    }
}

TEST(MainMenuIcons, WithNoFeedTheMenuPlaysTheSameAndShowsNoIcon) {
    app::SessionOptions o;
    o.echoLogs = false;
    app::Session s(o);
    s.start("MainMenu");
    // The empty slot is tapped before PlayButton, so the menu has to go on working after that tap
    // and still reach LoadingMenu.
    app::PlayScriptPlayer(s).run(
        app::parsePlayScript("wait 2\ntap IconAdSlot1\ntap PlayButton\nuntil \"scene LoadingMenu\" within 2\n"));
    EXPECT_EQ(count(s, "promo_icon"), 0);
    EXPECT_EQ(count(s, " url "), 0);
    EXPECT_EQ(count(s, "http GET"), 0);
}

}  // namespace

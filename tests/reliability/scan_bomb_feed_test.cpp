// A hostile feed as the desktop window meets it: every icon a JPEG scan bomb, at addresses
// that change on every visit to the menu. Frames stay short (pictures decode on the worker, and
// each stops at its scan limit), a visit downloads no more than the picture budget, and memory
// stays flat however many visits come: nothing a visit left behind is kept.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "promo/promo_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace {

using namespace promo_testing;
using testing_support::Reply;

long residentBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

class ScanBombFeedTest : public PromoTest {};

TEST_F(ScanBombFeedTest, FramesStayShortAndMemoryFlatOverTwentyVisitsOfAChangingFeed) {
    // Blocks of a megabyte and more go back to the system when freed, in every thread (the test
    // server's too): without this the allocator keeps up to 32 MiB of them per thread, and what
    // is kept would read as growth.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // 2 MB of empty scans: 20 s of CPU for a decoder that reads them all (tools/bench/big_icons.sh
    // has the 4 MiB one; this one keeps the test short).
    const std::string bomb = testing_support::scanBombJpeg(1024, 200'000);
    ASSERT_LE(bomb.size(), platform::kImageBodyCap);
    server.serve("/bomb.jpg", Reply::picture(bomb));
    e().http().settings().decodeOnWorker = true;  // as in the desktop window
    e().http().settings().totalTimeout = 10;
    constexpr int kVisits = 20;
    // A frame's own work is the CPU time of the thread that runs it: a picture decoded on the
    // game's thread shows there, while a busy machine that preempts the thread does not.
    auto threadCpuMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    double longestMs = 0, longestCpuMs = 0;
    std::vector<long> resident;
    std::vector<int> wholeBombs;
    for (int visit = 1; visit <= kVisits; ++visit) {
        std::vector<testing_support::FeedRecord> recs;
        for (int id = 1; id <= 32; ++id)
            recs.push_back(record(id, "/bomb.jpg?visit=" + std::to_string(visit) + "&id=" + std::to_string(id)));
        server.serve("/feed", Reply::text(testing_support::feedJson(recs)));
        auto* f = makeFetcher(server.url("/feed"));
        // A visit in live frames. Every other one lasts until the picture budget is spent; the
        // others end as soon as the first bomb has been refused, while the rest are still on
        // their way or waiting for the decoder.
        std::string address = "visit=" + std::to_string(visit) + "&";
        const std::string spent = "Promo pictures reached their budget";
        std::size_t spentBefore = lines(spent).size();
        auto over = [&] {
            if (visit % 2) return lines(spent).size() > spentBefore;
            for (auto& l : lines(address))
                if (l.ends_with(" image-over-budget")) return true;
            return false;
        };
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!over() && std::chrono::steady_clock::now() < until) {
            auto t0 = std::chrono::steady_clock::now();
            double cpu0 = threadCpuMs();
            e().frame(1.0 / 60);
            longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpu0);
            longestMs = std::max(
                longestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        for (auto& ad : f->fetchedAds) EXPECT_FALSE(ad->ready);
        f->gameObject().destroy();
        e().frame(1.0 / 60);
        // Bombs that came whole; the others were cut short at what was left of the budget, or
        // dropped when the visit ended.
        int whole = 0;
        for (auto& l : lines(address)) whole += l.ends_with(" 200 image-over-budget");
        wholeBombs.push_back(whole);
        resident.push_back(residentBytes());
    }
    // The figures, for tools/bench/big_icons.sh (the test's XML output).
    RecordProperty("longest_frame_ms", std::to_string(longestMs));
    RecordProperty("longest_frame_cpu_ms", std::to_string(longestCpuMs));
    RecordProperty("resident_mb_first", std::to_string(resident.front() >> 20));
    RecordProperty("resident_mb_most", std::to_string(*std::max_element(resident.begin(), resident.end()) >> 20));
    RecordProperty("resident_mb_last", std::to_string(resident.back() >> 20));
    RecordProperty("whole_bombs_most", std::to_string(*std::max_element(wholeBombs.begin(), wholeBombs.end())));
    EXPECT_LT(longestCpuMs, 50) << "the longest frame's work on the game's thread (" << longestMs
                                << " ms on the clock)";
    // No visit downloads more than its 16 MiB of budget.
    for (int v = 0; v < kVisits; ++v) {
        EXPECT_GE(wholeBombs[v], v % 2 ? 1 : 2) << "visit " << v + 1;  // they did come, and were refused
        EXPECT_LE(wholeBombs[v] * bomb.size(), ServerIconAD::kPictureBudget) << "visit " << v + 1;
    }
    // Flat: no visit holds more than the first did, give or take one visit's downloads. (Under
    // the address sanitizer freed memory waits in its quarantine, 256 MiB, before it is reused:
    // resident memory says nothing there, and leaks are the sanitizer's own check.)
    long grown = *std::max_element(resident.begin(), resident.end()) - resident.front();
    if (!kAddressSanitizer) {
        EXPECT_LT(grown, 16L << 20) << "resident bytes grew by " << grown << " from the first visit";
    }
    EXPECT_FALSE(lines("http GET").empty());
}

}  // namespace

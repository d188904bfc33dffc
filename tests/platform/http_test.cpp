// The HTTP client against the local feed server: completion in the next frame, the safe form
// (schemes, redirects, timeouts, body and picture caps), fire-and-forget, cancellation, and the
// headless clock standing still while requests are in flight.
#include "platform/http/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/http/transport.h"
#include "support/feed_server.h"

using namespace platform;
using testing_support::FeedServer;
using testing_support::Reply;

namespace {

// Runs the engine's HTTP client from script routines against a feed server on this machine and
// checks the response, the frame in which the routine went on, and the trace. A test registers
// replies on the server, then starts a routine on a Getter, which awaits the request and stores
// the answer in `got`. Stepping the session moves the game clock and lets the routine go on, so
// `got` doubles as the sign that the request has ended. It must be reset before a Getter is used
// again, and replies must be registered before the request that wants them.
struct Getter : Script {
    std::optional<HttpResponse> got;
    unsigned long resumedFrame = 0;
    // `url` is taken by value because the routine outlives the call that starts it: the copy lives
    // in the coroutine's frame, where a reference to a temporary would dangle after the first
    // suspension.
    Routine fetchFitting(std::string url, int fitSide) {
        HttpResponse r = co_await engine().http().getImage(url, fitSide);
        // No suspension lies between this line and setting `got`, so whoever sees `got` filled
        // also sees the frame number that belongs to it.
        resumedFrame = engine().time().frameCount();
        got = std::move(r);
    }
    Routine fetch(std::string url, bool picture) {
        HttpRequest request = picture ? engine().http().getImage(url) : engine().http().get(url);
        HttpResponse r = co_await request;
        resumedFrame = engine().time().frameCount();
        got = std::move(r);
    }
};

// Sleeps ten game seconds, about 600 frames at 60 per second. A test that steps far fewer frames
// can take `woke` as proof that something other than its own timer resumed it.
struct Sleeper : Script {
    bool woke = false;
    Routine nap() {
        co_await waitSeconds(10);
        woke = true;
    }
};

// The fixture shared by the client tests: one server, one headless session and one Getter.
// Settings changed by a test last for that test, since gtest builds a new fixture for each.
class HttpTest : public ::testing::Test {
protected:
    HttpTest() : session(options()) {
        // Real seconds, kept short so that faults end quickly. The replies delayed by 0.2 to 0.4 s
        // fit within the 0.6 s total, while the one delayed by 1.5 s does not.
        e().http().settings().connectTimeout = 1;
        e().http().settings().totalTimeout = 0.6;
        scene = &e().setActiveScene(std::make_unique<Scene>("Test"));
        getterObj = scene->createRoot("Getter");
        getter = getterObj->addScript<Getter>();
        session.step();
    }
    // Static because it runs in the constructor's initialiser list, before the session and the
    // members declared after it exist.
    static app::SessionOptions options() {
        app::SessionOptions o;
        o.echoLogs = false;
        o.profile.allowLocalFeed = true;  // the feed server is on this machine
        return o;
    }
    Engine& e() { return session.engine(); }

    /// Starts a request and steps frames (at most 20) until its routine has gone on.
    HttpResponse fetch(const std::string& url, bool picture = false) {
        // Without this the loop below would stop at once on the previous answer and return it as
        // the new one.
        getter->got.reset();
        // Taken before the routine starts, so `startFrame + 1` means the first step made by the
        // loop below.
        startFrame = e().time().frameCount();
        getter->startRoutine(getter->fetch(url, picture));
        for (int i = 0; i < 20 && !getter->got; ++i) session.step();
        // Returns a copy, so `got` stays set for the tests to check. If the routine has not gone
        // on after 20 frames the result is a default response, which is why tests assert
        // `getter->got` before trusting fields that a default could also satisfy.
        return getter->got.value_or(HttpResponse{});
    }
    // Gathers lines from the whole trace so far, not just those of the latest request. Tests with
    // one request can check the count; those with several look at the last line or at the order.
    std::vector<std::string> httpLines() {
        std::vector<std::string> out;
        for (auto& l : e().trace().lines())
            if (l.find(" http GET ") != std::string::npos) out.push_back(l);
        return out;
    }

    // Declared before `session` on purpose: members are destroyed in reverse order, so the session
    // and its connections go before the server they talk to.
    FeedServer server;
    app::Session session;
    Scene* scene = nullptr;
    std::shared_ptr<GameObject> getterObj;
    Getter* getter = nullptr;
    unsigned long startFrame = 0;
};

TEST_F(HttpTest, TextGetGoesOnInTheNextFrameWithStatusBodyAndATraceLine) {
    server.serve("/feed", Reply::text("[{\"id\":1}]"));
    HttpResponse r = fetch(server.url("/feed"));
    ASSERT_TRUE(getter->got);
    // The step itself holds until the answer is in, so the routine goes on in the very next frame
    // however long the server took in real time.
    EXPECT_EQ(getter->resumedFrame, startFrame + 1);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "[{\"id\":1}]");
    ASSERT_EQ(httpLines().size(), 1u);
    EXPECT_NE(httpLines()[0].find("http GET " + server.url("/feed") + " 200"), std::string::npos) << httpLines()[0];
    EXPECT_EQ(e().http().inFlight(), 0u);
}

TEST_F(HttpTest, EveryFaultEndsInItsFlagsWithinItsTimeout) {
    // One byte over the cap, and must fail; `/cap` below serves exactly the cap and must succeed,
    // so the limit is inclusive.
    std::string big(kTextBodyCap + 1, 'x');
    Reply cut = Reply::text(std::string(5000, 'y'));
    // Ends the 5000-byte body after 100 bytes. The status line has been read by then, so the
    // expected result is a network error that still carries status 200.
    cut.cutAt = 100;
    Reply slow = Reply::text("late");
    slow.delaySeconds = 0.3;
    server.serve("/404", Reply::text("gone", 404));
    server.serve("/500", Reply::text("oops", 500));
    server.serve("/cap", Reply::text(std::string(kTextBodyCap, 'x')));
    server.serve("/big", Reply::text(big));
    server.serve("/cut", cut);
    server.serve("/slow", slow);
    // The first hop is plain http and is answered, so the refusal of the next scheme has to happen
    // while following the redirect. The response keeps the 302 of the hop that was answered.
    server.serve("/to-file", Reply::redirect("file:///etc/passwd"));
    server.serve("/to-ftp", Reply::redirect("ftp://127.0.0.1/x"));
    server.serve("/to-feed", Reply::redirect(server.url("/slow")));
    server.serve("/loop", Reply::redirect(server.url("/loop")));

    // `networkError` marks a request that did not complete as allowed and comes with a `reason`.
    // `httpError` marks a complete answer with a failing status, such as 404, and leaves `reason`
    // empty.
    struct Case {
        std::string url;
        bool networkError, httpError;
        long status;
        std::string reason;
    };
    std::string port = std::to_string(server.port());
    std::vector<Case> cases = {
        {server.url("/404"), false, true, 404, ""},
        {server.url("/500"), false, true, 500, ""},
        {server.url("/cap"), false, false, 200, ""},
        {server.url("/big"), true, false, 200, "too-large"},
        {server.url("/cut"), true, false, 200, "cut-short"},
        {server.url("/slow"), false, false, 200, ""},
        {server.url("/to-file"), true, false, 302, "scheme"},
        {server.url("/to-ftp"), true, false, 302, "scheme"},
        {server.url("/to-feed"), false, false, 200, ""},
        {server.url("/loop"), true, false, 302, "redirects"},
        {"ftp://127.0.0.1:" + port + "/404", true, false, 0, "scheme"},
        {"file:///etc/passwd", true, false, 0, "scheme"},
        {"HTTP://127.0.0.1:" + port + "/500", false, true, 500, ""},
    };
    for (const Case& c : cases) {
        auto t0 = std::chrono::steady_clock::now();
        HttpResponse r = fetch(c.url);
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ASSERT_TRUE(getter->got) << c.url;
        // Faults keep the same timing as successes: the routine goes on one frame after the start,
        // even for an address that was refused without being sent.
        EXPECT_EQ(getter->resumedFrame, startFrame + 1) << c.url;
        EXPECT_EQ(r.networkError, c.networkError) << c.url;
        EXPECT_EQ(r.httpError, c.httpError) << c.url;
        EXPECT_EQ(r.status, c.status) << c.url;
        EXPECT_EQ(r.reason, c.reason) << c.url;
        // Real time, with wide room above the 0.6 s total timeout for a busy machine.
        EXPECT_LT(took, 3.0) << c.url;
    }
    EXPECT_EQ(server.hits("/404"), 1);   // the ftp:// twin never reached the network
    EXPECT_EQ(server.hits("/slow"), 2);  // itself and through the redirect
}

TEST_F(HttpTest, TheVirtualClockStandsStillWhileARequestIsInFlight) {
    Reply slow = Reply::text("late");
    slow.delaySeconds = 0.4;
    server.serve("/slow", slow);
    double before = e().time().realTime();
    HttpResponse r = fetch(server.url("/slow"));
    EXPECT_TRUE(r.ok());
    // In this headless session `realTime()` follows the stepped clock, not the wall clock: the
    // server's 0.4 s delay costs one step of 1/60 s.
    EXPECT_NEAR(e().time().realTime() - before, 1.0 / 60, 1e-9);
}

// A server that does not answer in time costs the run ten seconds of game time and a bounded
// wait of real time, and its trace is the same on every run: the request ends as a timeout in
// the frame ten game seconds after it was sent, whether the server stayed silent, answered after
// the bound, or curl's own timeout ran out first.
TEST_F(HttpTest, OnTheVirtualClockASilentServerTimesOutTenGameSecondsLater) {
    Reply never;
    never.never = true;
    Reply late = Reply::text("too late");
    late.delaySeconds = 1.5;
    server.serve("/never", never);
    server.serve("/late", late);
    // The first two cases let curl give up at 0.6 s, well before the ten-second bound. The third
    // gives curl 30 s, so the client's own bound ends the wait. The last waits 1.6 s, long enough
    // for the notice on stderr.
    struct Case {
        const char* path;
        double totalTimeout;  // curl's own, real time
        bool said;            // the wait passes a second of real time: stderr says what it waits for
    };
    for (Case c : {Case{"/never", 0.6, false}, Case{"/late", 0.6, false}, Case{"/never", 30, false},
                   Case{"/never", 1.6, true}}) {
        ::testing::internal::CaptureStderr();
        e().http().settings().totalTimeout = c.totalTimeout;
        // Shortens the bound to 0.8 s in the case where it is what ends the wait, since the bound
        // also limits the real time spent; otherwise that case would really wait ten seconds.
        e().http().settings().virtualTimeout = c.totalTimeout > 10 ? 0.8 : 10;
        double bound = e().http().settings().virtualTimeout;
        getter->got.reset();
        unsigned long sent = e().time().frameCount();
        double sentAt = e().time().realTime();
        auto t0 = std::chrono::steady_clock::now();
        getter->startRoutine(getter->fetch(server.url(c.path), false));
        // The longest case needs 10 * 60 = 600 frames, so the limit of 700 leaves room and still
        // ends the loop if no answer comes.
        for (int i = 0; i < 700 && !getter->got; ++i) session.step();
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ASSERT_TRUE(getter->got) << c.path;
        // A bound of 10 gives 600 frames and 0.8 gives 48. Rounding keeps a product that falls
        // just below a whole number from losing a frame.
        EXPECT_EQ(getter->resumedFrame, sent + static_cast<unsigned long>(std::lround(bound * 60))) << c.path;
        EXPECT_NEAR(e().time().realTime() - sentAt, bound, 1e-6) << c.path;
        EXPECT_TRUE(getter->got->networkError) << c.path;
        EXPECT_EQ(getter->got->status, 0) << c.path;
        EXPECT_EQ(getter->got->reason, "timeout") << c.path;
        // The real wait ends at whichever limit is shorter: for the third case min(30, 0.8) + 2
        // allows 2.8 s.
        EXPECT_LT(took, std::min(c.totalTimeout, bound) + 2.0) << c.path;
        // Ends the capture begun at the top of this pass. gtest allows one stderr capture at a
        // time, so the two calls must stay paired within the loop.
        std::string said = ::testing::internal::GetCapturedStderr();
        if (c.said) {
            EXPECT_EQ(said, "slime: the game's clock waits up to 1.6 s of real time for an answer from " +
                                server.url(c.path) + "; then the request ends as a timeout\n");
        } else {
            EXPECT_EQ(said.find("slime: the game's clock"), std::string::npos) << c.path << ": " << said;
        }
        auto lines = httpLines();
        ASSERT_FALSE(lines.empty());
        // The trace keeps the lines of the earlier passes, so the last one belongs to this
        // request.
        EXPECT_NE(lines.back().find("http GET " + server.url(c.path) + " 0 timeout"), std::string::npos)
            << lines.back();
        EXPECT_EQ(e().http().inFlight(), 0u);
    }
}

TEST_F(HttpTest, OfflineDeviceFailsAtOnceWithoutTouchingTheNetwork) {
    server.serve("/feed", Reply::text("[]"));
    e().device().setNetworkReachable(false);
    HttpResponse r = fetch(server.url("/feed"));
    EXPECT_TRUE(r.networkError);
    EXPECT_EQ(r.reason, "offline");
    EXPECT_EQ(server.hits("/feed"), 0);
    e().device().setNetworkReachable(true);
    // The same session and server work again once the device is reachable, so the failure leaves
    // nothing behind that blocks later requests.
    EXPECT_TRUE(fetch(server.url("/feed")).ok());
}

TEST_F(HttpTest, ConnectionRefusedIsANetworkError) {
    std::string url = server.url("/feed");
    // The address is taken while the server still runs; stopping it then closes a port that was in
    // use, so the connection is refused at once instead of running into a timeout.
    server.stop();
    HttpResponse r = fetch(url);
    EXPECT_TRUE(r.networkError);
    EXPECT_EQ(r.reason, "refused");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(httpLines().size(), 1u);
    EXPECT_NE(httpLines()[0].find("http GET " + url + " 0 refused"), std::string::npos) << httpLines()[0];
}

TEST_F(HttpTest, PicturesDecodeToRgbaWithinTheirCaps) {
    server.serve("/small.png", Reply::picture(testing_support::pngPicture(8, 4, 0x11223344u)));
    // Exactly the largest allowed side, which must pass; `/wide.png` is one pixel wider and must
    // fail although it is a single row high, so the limit applies to a side and not to the area.
    server.serve("/edge.png", Reply::picture(testing_support::pngPicture(kImageMaxSide, kImageMaxSide)));
    server.serve("/wide.png", Reply::picture(testing_support::pngPicture(kImageMaxSide + 1, 1)));
    server.serve("/tall.png", Reply::picture(testing_support::pngPicture(1, 4000)));
    // A genuine PNG signature followed by junk, so the failure has to come from decoding and not
    // from a look at the first bytes. `/text.png` covers data without the signature.
    server.serve("/corrupt.png", Reply::picture(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x5a')));
    server.serve("/text.png", Reply::text("not a picture"));
    // Over the byte cap, so it ends as a network error with `too-large` before any decoding,
    // unlike `image-too-large`, which concerns the picture's sides.
    server.serve("/huge.png", Reply::picture(std::string(kImageBodyCap + 1, '\0')));
    server.serve("/missing.png", Reply::text("no", 404));

    HttpResponse small = fetch(server.url("/small.png"), true);
    ASSERT_TRUE(small.ok()) << small.reason;
    EXPECT_EQ(small.image.width, 8);
    EXPECT_EQ(small.image.height, 4);
    ASSERT_EQ(small.image.rgba.size(), 8u * 4 * 4);
    // The colour is packed with red in the highest byte and alpha in the lowest, so 0x11223344
    // gives the bytes 11 22 33 44 in memory order.
    EXPECT_EQ(small.image.rgba[0], 0x11);
    EXPECT_EQ(small.image.rgba[3], 0x44);
    // A decoded picture is handed over as pixels alone; the encoded bytes are not kept beside
    // them.
    EXPECT_TRUE(small.body.empty());

    HttpResponse edge = fetch(server.url("/edge.png"), true);
    EXPECT_TRUE(edge.ok()) << edge.reason;
    EXPECT_EQ(edge.image.width, kImageMaxSide);

    struct Case {
        const char* path;
        bool networkError, httpError, imageError;
        const char* reason;
    };
    for (Case c :
         {Case{"/wide.png", false, false, true, "image-too-large"},
          Case{"/tall.png", false, false, true, "image-too-large"},
          Case{"/corrupt.png", false, false, true, "bad-image"}, Case{"/text.png", false, false, true, "bad-image"},
          Case{"/huge.png", true, false, false, "too-large"}, Case{"/missing.png", false, true, false, ""}}) {
        HttpResponse r = fetch(server.url(c.path), true);
        ASSERT_TRUE(getter->got) << c.path;
        EXPECT_EQ(r.networkError, c.networkError) << c.path;
        EXPECT_EQ(r.httpError, c.httpError) << c.path;
        EXPECT_EQ(r.imageError, c.imageError) << c.path;
        EXPECT_EQ(r.reason, c.reason) << c.path;
        EXPECT_TRUE(r.image.rgba.empty()) << c.path;
    }
}

// A picture is kept at the size it is drawn at: scaled down, proportions kept, colours kept.
TEST_F(HttpTest, PicturesScaleDownOnDecodingToTheSideTheyAreDrawnAt) {
    struct Case {
        int width, height, fit;
        int wantWidth, wantHeight;
    };
    // The longer side shrinks to `fit` and the other follows: 300x1000 at 128 gives 300 * 0.128 =
    // 38.4, so 38. A side does not fall to 0 (1000x1 keeps height 1), a picture that already fits
    // is not enlarged, and a fit of 0 turns scaling off.
    for (Case c : {Case{1024, 1024, 140, 140, 140}, Case{1024, 512, 140, 140, 70}, Case{300, 1000, 128, 38, 128},
                   Case{100, 50, 140, 100, 50}, Case{1000, 1, 140, 140, 1}, Case{64, 64, 0, 64, 64}}) {
        std::string path = "/p" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        server.serve(path, Reply::picture(testing_support::pngPicture(c.width, c.height, 0x2080c0ffu)));
        // Repeats the steps of `fetch()`, which has no way to pass a fitting side. `startFrame` is
        // not updated here, so it must not be compared in this test.
        getter->got.reset();
        getter->startRoutine(getter->fetchFitting(server.url(path), c.fit));
        for (int i = 0; i < 20 && !getter->got; ++i) session.step();
        ASSERT_TRUE(getter->got && getter->got->ok()) << path;
        const Image& img = getter->got->image;
        EXPECT_EQ(img.width, c.wantWidth) << path;
        EXPECT_EQ(img.height, c.wantHeight) << path;
        ASSERT_EQ(img.rgba.size(), std::size_t(c.wantWidth) * c.wantHeight * 4) << path;
        // Byte offset of the middle pixel, rows first and four bytes per pixel: for 140x70 it is
        // (35 * 140 + 70) * 4 = 19880. Colour may be off by 1 from the scaling, but alpha must
        // stay exactly opaque.
        std::size_t mid = (std::size_t(c.wantHeight / 2) * c.wantWidth + c.wantWidth / 2) * 4;
        EXPECT_NEAR(img.rgba[mid], 0x20, 1) << path;
        EXPECT_NEAR(img.rgba[mid + 2], 0xc0, 1) << path;
        EXPECT_EQ(img.rgba[mid + 3], 0xff) << path;
    }
}

// On a worker the pictures come in the same frame as without one on the virtual clock, and in
// live frames no frame waits for them.
TEST_F(HttpTest, PicturesDecodedOnAWorkerArriveInTheSameFrameOnTheVirtualClock) {
    server.serve("/a.png", Reply::picture(testing_support::pngPicture(300, 200, 0x11223344u)));
    server.serve("/bad.png", Reply::picture("not a picture"));
    // The virtual clock must now hold for the worker as well as for the network; otherwise the
    // frame in which a picture arrives would depend on the machine's speed.
    e().http().settings().decodeOnWorker = true;
    HttpResponse a = fetch(server.url("/a.png"), true);
    EXPECT_EQ(getter->resumedFrame, startFrame + 1);
    ASSERT_TRUE(a.ok()) << a.reason;
    EXPECT_EQ(a.image.width, 300);
    EXPECT_EQ(a.image.rgba[1], 0x22);
    HttpResponse bad = fetch(server.url("/bad.png"), true);
    EXPECT_EQ(getter->resumedFrame, startFrame + 1);
    EXPECT_TRUE(bad.imageError);
    EXPECT_EQ(bad.reason, "bad-image");
    EXPECT_EQ(e().http().inFlight(), 0u);
}

TEST_F(HttpTest, OnAWorkerNoLiveFrameWaitsForAPictureToDecode) {
    constexpr int kPictures = 8;
    std::string photo = testing_support::noiseJpeg(kImageMaxSide, kImageMaxSide);
    // A larger file would be rejected by the byte cap and nothing would be decoded, leaving the
    // comparison below without meaning.
    ASSERT_LT(photo.size(), kImageBodyCap);
    // What decoding them all in one frame costs on this machine today.
    auto t0 = std::chrono::steady_clock::now();
    // Decodes with the same fitting side of 140 as the requests below, so both measurements cover
    // the same work.
    for (int i = 0; i < kPictures; ++i) {
        Image img;
        std::string reason;
        ASSERT_TRUE(detail::decodePicture(photo, img, reason, 140)) << reason;
    }
    double inline_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

    e().http().settings().decodeOnWorker = true;
    // Eight connections at once overflow the test server's listen backlog: a connect may be
    // retried after a second.
    e().http().settings().connectTimeout = 10;
    // curl's total time includes connecting, so it has to exceed the connect timeout raised above
    // to leave time for the transfer.
    e().http().settings().totalTimeout = 20;
    std::vector<Getter*> getters;
    for (int i = 0; i < kPictures; ++i) {
        std::string path = "/photo" + std::to_string(i) + ".jpg";
        server.serve(path, Reply::picture(photo));
        // One Getter per picture, since a Getter holds a single answer and requests sharing one
        // would overwrite each other's.
        getters.push_back(scene->createRoot("G" + std::to_string(i))->addScript<Getter>());
        getters.back()->startRoutine(getters.back()->fetchFitting(server.url(path), 140));
    }
    auto allGot = [&] {
        for (auto* g : getters)
            if (!g->got) return false;
        return true;
    };
    double longest_ms = 0;
    // Live frames do not wait for answers, so a count of frames would say nothing about how long
    // the pictures had; a real-time limit does.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!allGot() && std::chrono::steady_clock::now() < until) {
        auto f0 = std::chrono::steady_clock::now();
        e().frame(1.0 / 60);  // live: nothing waits for the network or the worker
        longest_ms = std::max(longest_ms,
                              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count());
        // Leaves the server and the worker time to run, and lies outside the measured span so that
        // it does not count as frame time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(allGot());
    for (auto* g : getters) {
        EXPECT_TRUE(g->got->ok()) << g->got->reason;
        EXPECT_EQ(g->got->image.width, 140);
    }
    // Measured against this machine's own speed instead of a fixed number. One picture costs about
    // an eighth of `inline_ms`, so a frame that decoded the whole batch itself would take about
    // twice the limit.
    EXPECT_LT(longest_ms, inline_ms / 2) << "decoding all in one frame takes " << inline_ms << " ms";
}

TEST_F(HttpTest, FireAndForgetIsSentOnceAndTraced) {
    server.serve("/hit/3", Reply::text("ok"));
    e().http().send(server.url("/hit/3"));
    // More frames than the request needs, so that a second sending or a second trace line would
    // have time to show.
    for (int i = 0; i < 5; ++i) session.step();
    EXPECT_EQ(server.hits("/hit/3"), 1);
    ASSERT_EQ(httpLines().size(), 1u);
    EXPECT_NE(httpLines()[0].find("http GET " + server.url("/hit/3") + " 200"), std::string::npos);
    EXPECT_EQ(e().http().inFlight(), 0u);
}

TEST_F(HttpTest, AStoppedRoutineNeverResumesEvenWhenItsSlotIsReused) {
    Reply slow = Reply::text("late");
    slow.delaySeconds = 0.2;
    server.serve("/slow", slow);
    getter->startRoutine(getter->fetch(server.url("/slow"), false));
    // No frame has been stepped yet: `startRoutine` runs the routine up to its first wait at once,
    // which is why the request is already counted here.
    EXPECT_EQ(e().http().inFlight(), 1u);
    getterObj->setActive(false);  // stops its routines; the request goes with them
    EXPECT_EQ(e().http().inFlight(), 0u);
    // The freed routine slot is taken by a routine that must sleep its full ten seconds.
    auto other = scene->createRoot("Sleeper");
    auto* sleeper = other->addScript<Sleeper>();
    sleeper->startRoutine(sleeper->nap());
    // Ten frames are about 0.17 s of game time, far from the nap's ten seconds, so `woke` could be
    // set only if the cancelled request resumed the routine now in its slot.
    for (int i = 0; i < 10; ++i) session.step();
    EXPECT_FALSE(getter->got);
    EXPECT_FALSE(sleeper->woke);
    // A request cancelled with its routine leaves no line in the trace, not even one for a
    // failure.
    EXPECT_TRUE(httpLines().empty());
}

TEST_F(HttpTest, RequestsEndingInOneFrameReportInTheOrderTheyWereMade) {
    Reply slow = Reply::text("late");
    slow.delaySeconds = 0.2;
    server.serve("/slow", slow);
    server.serve("/a", Reply::text("a"));
    server.serve("/b", Reply::text("b"));
    // The slow one goes first, so its answer comes in last while its line must still be first. A
    // single step is enough, as the clock holds until the three answers are in.
    for (const char* p : {"/slow", "/a", "/b"}) e().http().send(server.url(p));
    session.step();
    auto lines = httpLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("/slow 200"), std::string::npos);
    EXPECT_NE(lines[1].find("/a 200"), std::string::npos);
    EXPECT_NE(lines[2].find("/b 200"), std::string::npos);
}

TEST_F(HttpTest, AddressesFromOutsideCannotBreakTheTraceLine) {
    // Written raw, the newline would split the entry and its tail, `9.000 url x`, would read like
    // a trace line of its own. Percent-encoding keeps the address on one line and still legible.
    e().http().send("http://127.0.0.1:" + std::to_string(server.port()) + "/a b\n9.000 url x");
    session.step();
    auto lines = httpLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_NE(lines[0].find("/a%20b%0A9.000%20url%20x"), std::string::npos) << lines[0];
}

TEST(HttpUrls, SchemesAndEncoding) {
    // The scheme is matched without regard to case, and both slashes are required: `http:/a` is
    // refused.
    for (auto [url, ok] : std::vector<std::pair<std::string, bool>>{{"http://a", true},
                                                                    {"https://a/b?c", true},
                                                                    {"HTTPS://A", true},
                                                                    {"ftp://a", false},
                                                                    {"javascript:alert(1)", false},
                                                                    {"", false},
                                                                    {"market://details?id=x", false},
                                                                    {"http:/a", false}})
        EXPECT_EQ(isHttpUrl(url), ok) << url;
    EXPECT_EQ(urlEncode("com.studio.fun_app-2~"), "com.studio.fun_app-2~");
    // Encoding works byte by byte, so `é` becomes its two UTF-8 bytes, `%C3%A9`. The slash is
    // encoded too, which makes the function fit for a single value inside an address and not for a
    // whole one.
    EXPECT_EQ(urlEncode("a&b=c d/é#"), "a%26b%3Dc%20d%2F%C3%A9%23");
}

}  // namespace

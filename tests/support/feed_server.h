#pragma once
// A local icon-feed service for tests and development: an HTTP server on 127.0.0.1 at a free
// port, serving feeds and icon pictures, and able to misbehave in every way a real one might
// (error status, slow, silent, truncated, oversized, malformed). It runs on its own threads; all
// waits in it are bounded.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testing_support {

/// One answer of the server.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    double delaySeconds = 0;  ///< answer this much later
    bool never = false;       ///< hold the request without answering (until the server stops, 30 s at most)
    std::size_t cutAt = std::string::npos;  ///< announce the whole body, send only this many bytes, hang up
    std::string location;                   ///< redirect target, with a 3xx status

    static Reply text(std::string body, int status = 200);
    static Reply picture(std::string bytes);
    static Reply redirect(std::string to, int status = 302);
};

/// One record of a feed.
struct FeedRecord {
    int id = 0;
    std::string bundle_id;
    bool active = true;
    std::string image_link, hit_link;
    std::string image_url = "";
};

/// A feed body: "[{...},{...}]", or with a line break and spaces after each comma.
std::string feedJson(const std::vector<FeedRecord>& records, bool spaced = false);
/// A PNG picture of one colour.
std::string pngPicture(int width, int height, std::uint32_t rgba = 0xff66ccffu);
/// A JPEG of random pixels: slow to decode for its size, like a photo.
std::string noiseJpeg(int width, int height, unsigned seed = 1, bool progressive = false);
/// A progressive JPEG of `scans` empty scans: small for the work it asks of a decoder (4 MiB
/// holds about 400,000 of them). tools/bench/scan_bomb.py writes the same file.
std::string scanBombJpeg(int side, std::size_t scans);

class FeedServer {
public:
    /// Binds `host` (127.0.0.1 unless told) on a free port and serves at once; unknown paths
    /// answer 404.
    explicit FeedServer(std::string host = "127.0.0.1");
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;

    int port() const { return port_; }
    /// "http://<host>:<port><path>"
    std::string url(const std::string& path) const;
    /// Answers GET `path` with `reply` from now on (also with any query after it, unless a
    /// route names that query).
    void serve(const std::string& path, Reply reply);
    /// Answers the next requests of `path` with `first`, one each, then with `then`.
    void serveSequence(const std::string& path, std::vector<Reply> first, Reply then);
    /// Requests seen for `path` (query included when the request had one).
    int hits(const std::string& path) const;
    /// Every request target, in arrival order.
    std::vector<std::string> requests() const;
    /// Stops serving; connections are refused from then on. Held requests are let go.
    void stop();

private:
    struct Route {
        std::vector<Reply> first;
        Reply then;
    };
    Reply next(const std::string& target);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::string host_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requests_;
};

}  // namespace testing_support

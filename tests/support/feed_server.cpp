/*
 * Answers HTTP requests from a table of prepared replies and builds the JSON and pictures those
 * replies carry. Each request is recorded and matched in next(), then the handler plays out the
 * chosen reply: held, delayed, cut short or whole. Handlers run on the server's threads while a
 * test changes routes or reads the request list, so one mutex guards routes, requests and the stop
 * flag. stop() wakes waiting handlers before it joins the listening thread.
 */
#include "support/feed_server.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace testing_support {

Reply Reply::text(std::string body, int status) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

Reply Reply::picture(std::string bytes) {
    Reply r;
    r.body = std::move(bytes);
    r.contentType = "image/png";
    return r;
}

Reply Reply::redirect(std::string to, int status) {
    Reply r;
    r.status = status;
    r.location = std::move(to);
    r.contentType = "text/plain";
    return r;
}

// Escapes quotes and backslashes only; other characters, line breaks included, go into the JSON
// unchanged.
static std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string feedJson(const std::vector<FeedRecord>& records, bool spaced) {
    std::string out = "[";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const FeedRecord& r = records[i];
        if (i) out += spaced ? ",\n  " : ",";
        out += "{\"id\":" + std::to_string(r.id) + ",\"bundle_id\":" + quoted(r.bundle_id) +
               ",\"image_url\":" + quoted(r.image_url) + ",\"active\":" + (r.active ? "true" : "false") +
               ",\"image_link\":" + quoted(r.image_link) + ",\"hit_link\":" + quoted(r.hit_link) + "}";
    }
    return out + (spaced ? "\n]\n" : "]");
}

std::string pngPicture(int width, int height, std::uint32_t rgba) {
    std::vector<unsigned char> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        // The top byte is red and the lowest is alpha: 0xff66ccff becomes 255, 102, 204, 255.
        px[i] = static_cast<unsigned char>(rgba >> 24);
        px[i + 1] = static_cast<unsigned char>(rgba >> 16);
        px[i + 2] = static_cast<unsigned char>(rgba >> 8);
        px[i + 3] = static_cast<unsigned char>(rgba);
    }
    std::string out;
    // The writer may hand over its output in pieces, so the callback appends. It captures nothing,
    // as it must convert to a C function pointer, and gets the string through ctx.
    stbi_write_png_to_func([](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }, &out, width, height, 4, px.data(), width * 4);
    return out;
}

std::string noiseJpeg(int width, int height, unsigned seed) {
    std::vector<unsigned char> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (auto& p : px) {
        // Unsigned arithmetic wraps around by definition, so a seed gives the same pixels on every
        // run; the bytes come from bits 16 to 23.
        seed = seed * 1103515245u + 12345u;
        p = static_cast<unsigned char>(seed >> 16);
    }
    std::string out;
    stbi_write_jpg_to_func([](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }, &out, width, height, 3, px.data(), 90);
    return out;
}

FeedServer::FeedServer(std::string host) : server_(std::make_unique<httplib::Server>()), host_(std::move(host)) {
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        // next() takes the mutex itself, so it has to return before the lock below; std::mutex
        // cannot be locked twice by one thread.
        Reply r = next(req.target);  // path and query exactly as sent
        std::unique_lock<std::mutex> lock(mutex_);
        if (r.never) {
            // Waiting releases the mutex, so other requests are still answered meanwhile. A stop
            // or 30 s ends the hold with a 503.
            wake_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_; });
            res.status = 503;
            return;
        }
        if (r.delaySeconds > 0)
            wake_.wait_for(lock, std::chrono::duration<double>(r.delaySeconds), [this] { return stopping_; });
        lock.unlock();
        res.status = r.status;
        if (!r.location.empty()) res.set_header("Location", r.location);
        // A cut at or beyond the body's end, like the default npos, sends the whole body.
        if (r.cutAt != std::string::npos && r.cutAt < r.body.size()) {
            std::string body = r.body;
            std::size_t cut = r.cutAt;
            // The provider runs after this handler has returned, so it holds copies of body and
            // cut. With 100 bytes and a cut at 40, a length of 100 is announced and 40 bytes are
            // sent.
            res.set_content_provider(body.size(), r.contentType, [body, cut](std::size_t, std::size_t, httplib::DataSink& sink) {
                sink.write(body.data(), cut);
                return false;  // hang up before the announced length
            });
            return;
        }
        res.set_content(r.body, r.contentType);
    });
    // The handler is registered before binding, and the thread starts only after a successful
    // bind, so a failure throws with no thread to join.
    port_ = server_->bind_to_any_port(host_);
    if (port_ <= 0) throw std::runtime_error("the feed server could not bind " + host_);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Bounded wait until the accept loop runs.
    for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

FeedServer::~FeedServer() { stop(); }

std::string FeedServer::url(const std::string& path) const {
    return "http://" + host_ + ":" + std::to_string(port_) + path;
}

void FeedServer::serve(const std::string& path, Reply reply) { serveSequence(path, {}, std::move(reply)); }

void FeedServer::serveSequence(const std::string& path, std::vector<Reply> first, Reply then) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = Route{std::move(first), std::move(then)};
}

Reply FeedServer::next(const std::string& target) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the lookup, so requests answered with 404 count as hits too. The query
    // belongs to the key: "/a?x=1" does not match a route for "/a".
    requests_.push_back(target);
    auto it = routes_.find(target);
    if (it == routes_.end()) return Reply::text("not here", 404);
    Route& r = it->second;
    if (!r.first.empty()) {
        // Copied out before the erase, which would invalidate the reference; once the list is
        // empty, `then` answers every time.
        Reply out = r.first.front();
        r.first.erase(r.first.begin());
        return out;
    }
    return r.then;
}

int FeedServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (auto& r : requests_) n += r == path;
    return n;
}

std::vector<std::string> FeedServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void FeedServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second call returns here, so the destructor may follow an explicit stop().
        if (stopping_) return;
        stopping_ = true;
    }
    // The lock is already released at this point, because woken handlers need the mutex to leave
    // their wait; joining while holding it would deadlock.
    wake_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace testing_support

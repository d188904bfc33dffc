/*
 * Runs a small HTTP server on its own thread and makes the JSON, pictures and awkward replies that
 * tests have it serve. A test ties replies to paths and sends its client to url(); each GET is
 * recorded, matched to a route and answered at once, late, cut short or not until shutdown.
 * Routes, the request record and the stopping flag are shared between the test's thread and the
 * server's, so they are touched only under mutex_. Routes can therefore be changed while the
 * server runs.
 */
#include "support/feed_server.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <cstdio>  // jpeglib.h needs FILE

namespace testing_support {

Reply Reply::text(std::string body, int status) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// The bytes are labelled image/png without being looked at, so JPEG data passed in goes out under
// that type too.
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

// Only quotes and backslashes are escaped, so a"b becomes "a\"b". Control characters pass through
// as they are, so the text must have none if the result is to be valid JSON.
static std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// `spaced` changes only the white space between records, never the data; an empty list gives "[]"
// or the same brackets on two lines.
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
        // The colour is read from the top byte down as red, green, blue, alpha: 0xFF000080 is red
        // at about half opacity.
        px[i] = static_cast<unsigned char>(rgba >> 24);
        px[i + 1] = static_cast<unsigned char>(rgba >> 16);
        px[i + 2] = static_cast<unsigned char>(rgba >> 8);
        px[i + 3] = static_cast<unsigned char>(rgba);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer the call only reports the size needed; the second call writes, and the
    // resize trims to what was used. A failure in either gives an empty string.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

std::string noiseJpeg(int width, int height, unsigned seed, bool progressive) {
    std::vector<unsigned char> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (auto& p : px) {
        // The same seed gives the same picture on each run. The byte is taken from bits 16 to 23
        // because the low bits of such a generator repeat after a short cycle.
        seed = seed * 1103515245u + 12345u;
        p = static_cast<unsigned char>(seed >> 16);
    }
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);  // a fault here is the test's own: libjpeg's default ends the run
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory itself and leaves it to the
    // caller, hence the free() at the end. Buffer and size are final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and progression
    // then adjust the defaults and must come before the start.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines moves next_scanline on, which ends the loop. With a width of 4, row 2
    // starts at byte 24.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = px.data() + static_cast<std::size_t>(c.next_scanline) * static_cast<std::size_t>(width) * 3;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// Builds a tiny file that takes long to decode: 108 fixed bytes plus 10 for each scan, so 1000
// scans make 10108 bytes whatever the side.
std::string scanBombJpeg(int side, std::size_t scans) {
    // Writes the high byte first, as JPEG wants: 300 becomes 01 2C. Only 16 bits are kept, so a
    // side must not exceed 65535.
    auto be16 = [](unsigned v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; };
    // Lengths are given explicitly because several of these pieces contain zero bytes, which would
    // otherwise end the string early.
    std::string out("\xFF\xD8", 2);
    out +=
        std::string("\xFF\xDB", 2) + be16(67) + std::string(1, '\0') + std::string(64, '\x01');  // quantisation: all 1
    // Progressive, one grey component of side x side.
    out +=
        std::string("\xFF\xC2", 2) + be16(11) + "\x08" + be16(side) + be16(side) + std::string("\x01\x01\x11\x00", 4);
    // A DC table of one code.
    out += std::string("\xFF\xC4", 2) + be16(20) + std::string(1, '\0') + "\x01" + std::string(15, '\0') +
           std::string(1, '\0');
    // The same first DC scan again and again, each with no data: a decoder goes over every block
    // of the picture for each of them.
    std::string scan = std::string("\xFF\xDA", 2) + be16(8) + std::string("\x01\x01\x00\x00\x00\x00", 6);
    out.reserve(out.size() + scans * scan.size() + 2);
    for (std::size_t i = 0; i < scans; ++i) out += scan;
    return out + std::string("\xFF\xD9", 2);
}

FeedServer::FeedServer(std::string host) : server_(std::make_unique<httplib::Server>()), host_(std::move(host)) {
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        // next() takes the mutex itself, so it must be called before the lock below; std::mutex
        // cannot be locked twice by one thread.
        Reply r = next(req.target);  // path and query exactly as sent
        std::unique_lock<std::mutex> lock(mutex_);
        if (r.never) {
            // Waiting releases the mutex, so other requests and the test go on meanwhile; stop()
            // ends the wait early.
            wake_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_; });
            res.status = 503;
            return;
        }
        if (r.delaySeconds > 0)
            wake_.wait_for(lock, std::chrono::duration<double>(r.delaySeconds), [this] { return stopping_; });
        lock.unlock();
        res.status = r.status;
        if (!r.location.empty()) res.set_header("Location", r.location);
        // With a body of 100 bytes and cutAt 40, the header announces 100 and 40 are sent. A cut
        // at or past the end sends the whole body.
        if (r.cutAt != std::string::npos && r.cutAt < r.body.size()) {
            std::string body = r.body;
            std::size_t cut = r.cutAt;
            // The body is captured by copy because the provider runs after this handler has
            // returned and `r` is gone.
            res.set_content_provider(body.size(), r.contentType,
                                     [body, cut](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write(body.data(), cut);
                                         return false;  // hang up before the announced length
                                     });
            return;
        }
        res.set_content(r.body, r.contentType);
    });
    // Binding happens before the thread starts, so a failure can still throw from here and url()
    // knows the port once the constructor returns.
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

// Replies in `first` are used up one by one, then `then` answers for good: with two in `first`,
// the third request and later ones get `then`. Setting a path again drops whatever was left.
void FeedServer::serveSequence(const std::string& path, std::vector<Reply> first, Reply then) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = Route{std::move(first), std::move(then)};
}

Reply FeedServer::next(const std::string& target) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The request is recorded before the lookup, so one that ends in 404 is counted too.
    requests_.push_back(target);
    auto it = routes_.find(target);
    // An exact match with the query wins; otherwise "/feed?x=1" falls back to the route "/feed".
    if (it == routes_.end()) it = routes_.find(target.substr(0, target.find('?')));  // a route of the bare path
    if (it == routes_.end()) return Reply::text("not here", 404);
    Route& r = it->second;
    if (!r.first.empty()) {
        Reply out = r.first.front();
        r.first.erase(r.first.begin());
        return out;
    }
    return r.then;
}

// Compares the target as sent, query included, so hits("/feed") does not count "/feed?x=1".
int FeedServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (auto& r : requests_) n += r == path;
    return n;
}

std::vector<std::string> FeedServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy made under the lock, so the caller can go through it while the server keeps
    // recording.
    return requests_;
}

void FeedServer::stop() {
    {
        // The lock is released before the join below: a waiting handler needs the mutex to wake
        // up, and holding it would block both threads.
        std::lock_guard<std::mutex> lock(mutex_);
        // A second call returns here, so a test may stop the server itself and leave the
        // destructor nothing to do.
        if (stopping_) return;
        stopping_ = true;
    }
    // Held replies are woken before the server stops; otherwise shutdown could wait up to 30 s for
    // one that never answers.
    wake_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace testing_support

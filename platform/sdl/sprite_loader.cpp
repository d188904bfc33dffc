/*
 * Turns PNG files into BGRA pictures, on up to two worker threads or on the thread that asks. Jobs
 * wait in a list with a cursor; a worker claims a key, decodes without the lock and leaves the
 * result in a ready map, from which take() or takeAnyReady() moves it out. One mutex guards the
 * list, the cursor, the ready map and the claims, and the claims keep both sides from decoding the
 * same key at once.
 */
#include "platform/sdl/sprite_loader.h"

#include <algorithm>
#include <utility>

#include "platform/sdl/image_io.h"

namespace platform::sdl {

PreparedPicture preparePicture(const unsigned char* rgba, int w, int h) {
    if (!rgba || w <= 0 || h <= 0) return {};
    return preparePicture(std::vector<unsigned char>(rgba, rgba + static_cast<std::size_t>(w) * h * 4), w, h);
}

// Swaps red and blue in place, so 10, 20, 30, 255 becomes 30, 20, 10, 255, and clears the opaque
// flag at the first alpha below 255.
PreparedPicture preparePicture(std::vector<unsigned char>&& rgba, int w, int h) {
    PreparedPicture p;
    const std::size_t count = static_cast<std::size_t>(w > 0 ? w : 0) * static_cast<std::size_t>(h > 0 ? h : 0);
    // The byte count must match exactly: 2 x 3 pixels need 24 bytes. Otherwise the result is
    // empty, as for a zero or negative size.
    if (count == 0 || rgba.size() != count * 4) return p;
    p.width = w;
    p.height = h;
    p.bgra = std::move(rgba);
    unsigned char* px = p.bgra.data();
    for (std::size_t i = 0; i < count; ++i) {
        std::swap(px[i * 4], px[i * 4 + 2]);
        if (px[i * 4 + 3] != 255) p.opaque = false;
    }
    if (p.opaque) return p;
    // Fully clear pixels take the colour of a visible neighbour. In place: a clear pixel stays
    // clear and only visible ones are read, so none read has changed.
    const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* c = px + (static_cast<std::size_t>(y) * w + x) * 4;
            if (c[3]) continue;
            // Looks left, right, up, then down, and the first pixel with any alpha wins. Only
            // direct neighbours count: in a row clear, clear, red, the middle pixel turns red and
            // the first keeps its colour.
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const unsigned char* n = px + (static_cast<std::size_t>(ny) * w + nx) * 4;
                if (n[3]) {
                    c[0] = n[0];
                    c[1] = n[1];
                    c[2] = n[2];
                    break;
                }
            }
        }
    return p;
}

PreparedPicture loadPicture(const std::string& path) {
    Image img = loadPng(path);
    return img ? preparePicture(std::move(img.rgba), img.width, img.height) : PreparedPicture{};
}

void SpriteLoader::start(std::vector<Job> jobs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only handed-out keys are freed. One claimed by a worker is being decoded or lies ready,
        // so its job is skipped instead of decoded twice.
        for (const Job& j : jobs)
            if (auto c = claimed_.find(j.key); c != claimed_.end() && c->second == Claim::Given) claimed_.erase(c);
        jobs_ = std::move(jobs);
        next_ = 0;
    }
    startWorkers();
    wake_.notify_all();
}

void SpriteLoader::startWorkers() {
    if (!workers_.empty()) return;
    // Leave a core to the game and the drawing; a few workers decode a scene's pictures
    // several times faster than one.
    unsigned cores = std::thread::hardware_concurrency();
    // An unknown core count (0), one or two cores give one worker; three or more give two.
    unsigned n = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 2u);
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back(&SpriteLoader::run, this);
}

void SpriteLoader::add(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto c = claimed_.find(job.key); c != claimed_.end() && c->second == Claim::Given) claimed_.erase(c);
        // A job of the key not begun yet would now be free to run, and its picture would stand in
        // for this one.
        jobs_.erase(std::remove_if(jobs_.begin() + static_cast<std::ptrdiff_t>(next_), jobs_.end(),
                                   [&](const Job& j) { return j.key == job.key; }),
                    jobs_.end());
        jobs_.push_back(std::move(job));
    }
    startWorkers();
    wake_.notify_one();
}

void SpriteLoader::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // The lock is released before joining, since a worker in the middle of a decode needs it to
    // store its result and see the flag.
    wake_.notify_all();
    for (std::thread& w : workers_) w.join();
    workers_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    // Lowered again so that a later start() or add() can launch new workers.
    stopping_ = false;
    jobs_.clear();
    ready_.clear();
    claimed_.clear();
    next_ = 0;
}

bool SpriteLoader::jobWaiting() {
    while (next_ < jobs_.size() && claimed_.count(jobs_[next_].key)) ++next_;
    return next_ < jobs_.size();
}

void SpriteLoader::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || jobWaiting(); });
            if (stopping_) return;
            job = jobs_[next_++];
            // Claimed under the same lock that took the job, so take() finds either an unclaimed
            // key or a worker to wait for.
            claimed_[job.key] = Claim::Worker;
        }
        PreparedPicture p = loadPicture(job.path);
        std::lock_guard<std::mutex> lock(mutex_);
        ready_[job.key] = std::move(p);
    }
}

// Blocks while a worker holds the key; a key unclaimed or already handed out is decoded here,
// outside the lock.
PreparedPicture SpriteLoader::take(const void* key, const std::string& path) {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (auto it = ready_.find(key); it != ready_.end()) {
                PreparedPicture p = std::move(it->second);
                ready_.erase(it);
                claimed_[key] = Claim::Given;
                return p;
            }
            auto c = claimed_.find(key);
            if (c == claimed_.end() || c->second == Claim::Given) {
                claimed_[key] = Claim::Given;  // the worker leaves it to us
                break;
            }
        }
        // The worker is on this very picture: its result is moments away.
        std::this_thread::yield();
    }
    return loadPicture(path);
}

std::pair<const void*, PreparedPicture> SpriteLoader::takeAnyReady() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ready_.empty()) return {nullptr, {}};
    auto it = ready_.begin();
    std::pair<const void*, PreparedPicture> out{it->first, std::move(it->second)};
    // The claim is set before the erase, which invalidates the iterator its key is read from.
    claimed_[it->first] = Claim::Given;
    ready_.erase(it);
    return out;
}

}  // namespace platform::sdl

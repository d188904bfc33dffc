#pragma once
// Decodes sprite pictures on a few worker threads, those of the loaded scenes, so that a scene's
// first frame does not stall on reading PNG files. The render thread takes what is ready (or decodes a
// picture itself when it is needed before the worker got to it) and makes the textures.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

/// A picture ready for a texture: bytes B, G, R, A a pixel (SDL_PIXELFORMAT_BGRA32), clear pixels
/// coloured like their neighbours so smooth scaling never darkens an edge.
struct PreparedPicture {
    int width = 0, height = 0;
    bool opaque = true;
    std::vector<unsigned char> bgra;
    explicit operator bool() const { return width > 0 && height > 0; }
    /// Pixel `i` as 0xAARRGGBB.
    std::uint32_t argb(std::size_t i) const {
        const unsigned char* c = bgra.data() + i * 4;
        return (std::uint32_t(c[3]) << 24) | (std::uint32_t(c[2]) << 16) | (std::uint32_t(c[1]) << 8) | c[0];
    }
};

/// Converts RGBA bytes (rows top to bottom) into a prepared picture.
PreparedPicture preparePicture(const unsigned char* rgba, int width, int height);
/// The same in the decoded picture's own bytes: no second copy of it.
PreparedPicture preparePicture(std::vector<unsigned char>&& rgba, int width, int height);
/// Reads and prepares a PNG; empty when the file cannot be read.
PreparedPicture loadPicture(const std::string& path);

class SpriteLoader {
public:
    struct Job {
        const void* key;
        std::string path;
    };
    ~SpriteLoader() { stop(); }
    /// Decodes `jobs` in order on the workers, in place of what of an earlier list they have not
    /// begun; a picture handed out before may be asked for again (its texture was dropped).
    void start(std::vector<Job> jobs);
    /// Adds one job after those waiting. A key may come back with another picture of the same
    /// sprite (its sharper one): whichever of them is decoded is what the key gives next.
    void add(Job job);
    /// Stops the workers and forgets everything they made.
    void stop();
    /// The picture for `key`: the worker's if it is ready, else decoded here from `path` now.
    PreparedPicture take(const void* key, const std::string& path);
    /// One picture a worker has finished and nobody took yet (key nullptr when none).
    std::pair<const void*, PreparedPicture> takeAnyReady();

private:
    void startWorkers();
    void run();
    /// Under the lock: skips jobs someone has claimed; true when one is left to take.
    bool jobWaiting();
    std::vector<std::thread> workers_;  // started with the first list, kept until stop()
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<Job> jobs_;
    std::size_t next_ = 0;                                    // next job a worker takes
    std::unordered_map<const void*, PreparedPicture> ready_;  // done, not taken
    enum class Claim { Worker, Given };                       // being decoded there / handed out
    std::unordered_map<const void*, Claim> claimed_;
};

}  // namespace platform::sdl

#pragma once
// Pictures decoded on a worker thread, so that no frame waits for a large one: a job goes in
// when its bytes have arrived, and the HTTP client takes what is done when it polls, once a
// frame. Runs on the virtual clock wait for every job at a fixed point (before each frame), so
// a trace does not depend on how fast the worker was.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/http.h"

namespace platform::detail {

class PictureDecoder {
public:
    struct Job {
        std::uint64_t seq = 0;  ///< the transfer it belongs to
        std::string bytes;
        int fitSide = 0;
        Image image;
        std::string reason;
        bool ok = false;
    };

    PictureDecoder() = default;
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    void submit(std::uint64_t seq, std::string bytes, int fitSide);
    /// The jobs finished since the last call, in the order they were submitted.
    std::vector<Job> takeDone();
    /// Blocks until every job submitted so far is done.
    void waitIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> todo_;
    std::vector<Job> done_;
    bool busy_ = false, stopping_ = false;
    std::thread worker_;
};

}  // namespace platform::detail

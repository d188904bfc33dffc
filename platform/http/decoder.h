#pragma once
// Pictures decoded away from the frame natively: a job goes to a worker thread when its bytes
// have arrived, and the HTTP client takes what is done when it polls, once a frame. Runs on the
// virtual clock wait for every job at a fixed point (before each frame), so a trace does not
// depend on how fast the worker was; without a worker (headless) a picture is decoded at once.
// The browser has none of this: the page decodes (fetch_transport.cpp).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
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

    virtual ~PictureDecoder() = default;
    /// Decodes in the calling thread, now (the frame that collected the answer).
    virtual void decodeNow(Job& job) = 0;
    virtual void submit(Job job) = 0;
    /// The jobs finished since the last call, in the order they were submitted.
    virtual std::vector<Job> takeDone() = 0;
    /// Blocks until every job submitted so far is done.
    virtual void waitIdle() = 0;
    /// The transfer was dropped: a waiting job's bytes are freed now, a running decode stops at
    /// its next row or scan, and neither is handed back.
    virtual void cancel(std::uint64_t seq) = 0;
};

/// This build's decoder; none in the browser, whose transport hands pictures back decoded.
std::unique_ptr<PictureDecoder> makePictureDecoder();

/// The native decoder: libpng and libjpeg-turbo (image.cpp), on one worker thread.
class WorkerPictureDecoder final : public PictureDecoder {
public:
    WorkerPictureDecoder() = default;
    ~WorkerPictureDecoder() override;
    WorkerPictureDecoder(const WorkerPictureDecoder&) = delete;
    WorkerPictureDecoder& operator=(const WorkerPictureDecoder&) = delete;

    void decodeNow(Job& job) override;
    void submit(Job job) override;
    std::vector<Job> takeDone() override;
    void waitIdle() override;
    void cancel(std::uint64_t seq) override;

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> todo_;
    std::vector<Job> done_;
    std::uint64_t running_ = 0;
    bool busy_ = false, stopping_ = false;
    std::atomic<bool> stopRunning_{false};  ///< the running decode stops at its next check
    std::thread worker_;
};

}  // namespace platform::detail

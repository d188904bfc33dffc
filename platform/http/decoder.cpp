#include "platform/http/decoder.h"

#include <algorithm>

#include "platform/http/transport.h"

namespace platform::detail {

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        todo_.clear();
    }
    wake_.notify_all();
    // A decode already under way finishes first; jobs still queued were dropped above.
    if (worker_.joinable()) worker_.join();
}

void PictureDecoder::submit(std::uint64_t seq, std::string bytes, int fitSide) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Job job;
        job.seq = seq;
        job.bytes = std::move(bytes);
        job.fitSide = fitSide;
        todo_.push_back(std::move(job));
        // The thread starts with the first job and blocks on the mutex until this scope ends.
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

std::vector<PictureDecoder::Job> PictureDecoder::takeDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Job> out = std::move(done_);
    done_.clear();
    return out;
}

void PictureDecoder::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return todo_.empty() && !busy_; });
}

void PictureDecoder::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
        if (stopping_) return;
        Job job = std::move(todo_.front());
        todo_.pop_front();
        busy_ = true;
        lock.unlock();
        job.ok = decodePicture(job.bytes, job.image, job.reason, job.fitSide);
        job.bytes = std::string();  // the encoded bytes are not needed past here
        lock.lock();
        busy_ = false;
        done_.push_back(std::move(job));
        // The result is already in done_, so a takeDone() after waitIdle() finds it.
        if (todo_.empty()) idle_.notify_all();
    }
}

}  // namespace platform::detail

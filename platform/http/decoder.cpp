#include "platform/http/decoder.h"

#include <algorithm>

#include "platform/http/transport.h"

namespace platform::detail {

std::unique_ptr<PictureDecoder> makePictureDecoder() { return std::make_unique<WorkerPictureDecoder>(); }

WorkerPictureDecoder::~WorkerPictureDecoder() {
    {
        // run() clears stopRunning_ under this lock, and only after finding stopping_ false, so it
        // cannot wipe out the stop raised below.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        todo_.clear();
    }
    // A window closing waits for no picture: the one being decoded stops at its next row or scan.
    stopRunning_ = true;
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void WorkerPictureDecoder::decodeNow(Job& job) {
    job.ok = decodePicture(job.bytes, job.image, job.reason, job.fitSide);
    job.bytes = std::string();
}

void WorkerPictureDecoder::submit(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        todo_.push_back(std::move(job));
        // Started by the first job, so a decoder given none has no thread to join.
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

std::vector<PictureDecoder::Job> WorkerPictureDecoder::takeDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Job> out = std::move(done_);
    done_.clear();
    return out;
}

void WorkerPictureDecoder::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return todo_.empty() && !busy_; });
}

void WorkerPictureDecoder::cancel(std::uint64_t seq) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(todo_, [&](const Job& j) { return j.seq == seq; });
    std::erase_if(done_, [&](const Job& j) { return j.seq == seq; });
    if (busy_ && running_ == seq) stopRunning_ = true;
    // Dropping the last queued job can itself make the decoder idle.
    if (todo_.empty() && !busy_) idle_.notify_all();
}

void WorkerPictureDecoder::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
        if (stopping_) return;
        Job job = std::move(todo_.front());
        todo_.pop_front();
        busy_ = true;
        running_ = job.seq;
        stopRunning_ = false;
        lock.unlock();
        job.ok = decodePicture(job.bytes, job.image, job.reason, job.fitSide, &stopRunning_);
        job.bytes = std::string();  // the encoded bytes are not needed past here
        lock.lock();
        busy_ = false;
        // Read under the lock, so a cancel() during the decode discards the result even if
        // decoding had finished.
        bool cancelled = stopRunning_.exchange(false);
        if (!cancelled) done_.push_back(std::move(job));
        if (todo_.empty()) idle_.notify_all();
    }
}

}  // namespace platform::detail

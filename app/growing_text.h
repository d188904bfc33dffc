#pragma once
// Text that only grows and that a signal handler may read at any moment: a bigger block is
// published before the old one is freed, and a length only after its bytes are written. The
// session recorder keeps its commands in one, so a crash can write them with write(2) alone.
#include <atomic>
#include <cstddef>
#include <string>

namespace app {

class GrowingText {
public:
    GrowingText();
    ~GrowingText();
    GrowingText(const GrowingText&) = delete;
    GrowingText& operator=(const GrowingText&) = delete;
    void append(const char* s, std::size_t n);
    GrowingText& operator+=(const std::string& s) {
        append(s.data(), s.size());
        return *this;
    }
    const char* data() const { return data_.load(); }
    std::size_t size() const { return size_.load(); }
    std::string str() const { return std::string(data(), size()); }

private:
    std::atomic<char*> data_{nullptr};
    std::atomic<std::size_t> size_{0};
    std::size_t capacity_ = 0;
};

}  // namespace app

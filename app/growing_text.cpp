/*
 * Keeps one malloc block, with no terminating zero, and doubles it when an append would not fit.
 */
#include "app/growing_text.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace app {

GrowingText::GrowingText() {
    capacity_ = 1 << 16;
    char* block = static_cast<char*>(std::malloc(capacity_));
    if (!block) throw std::bad_alloc();
    data_.store(block);
}

GrowingText::~GrowingText() { std::free(data_.load()); }

void GrowingText::append(const char* s, std::size_t n) {
    std::size_t used = size_.load();
    char* block = data_.load();
    if (used + n > capacity_) {
        // Holding 60000 bytes, an append of 80000 needs 140000, so bigger goes from 65536 to
        // 131072, then 262144.
        std::size_t bigger = capacity_;
        while (used + n > bigger) bigger *= 2;
        char* next = static_cast<char*>(std::malloc(bigger));
        // Thrown before anything is published, so the old text stays as it was.
        if (!next) throw std::bad_alloc();
        std::memcpy(next, block, used);
        data_.store(next);  // a handler reads the copy from here on; the old block can go
        std::free(block);
        block = next;
        capacity_ = bigger;
    }
    std::memcpy(block + used, s, n);
    size_.store(used + n);
}

}  // namespace app

#pragma once
// Counts heap allocations of the whole benchmark process, so benchmarks can report allocations
// per iteration next to their times.
#include <atomic>
#include <cstddef>

namespace bench {
extern std::atomic<std::size_t> allocations;
}

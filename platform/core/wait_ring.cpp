/*
 * Divides elapsed by the running tool's seconds, after answering -1 for a bad index or a
 * non-positive duration.
 */
#include "platform/core/wait_ring.h"

#include <algorithm>

namespace platform {

float WaitRing::fill() const {
    if (running < 0 || running >= static_cast<int>(seconds.size()) || seconds[static_cast<std::size_t>(running)] <= 0)
        return -1;
    return std::min(1.0f, static_cast<float>(elapsed / seconds[static_cast<std::size_t>(running)]));
}

}  // namespace platform

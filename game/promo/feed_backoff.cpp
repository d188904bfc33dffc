/*
 * Keeps one retry record per feed address and works out how long each failure holds the next
 * request back.
 */
#include "game/promo/feed_backoff.h"

#include <algorithm>
#include <map>

#include "platform/core/engine.h"

namespace {
platform::EngineLocal<std::map<std::string, FeedBackoff>> records;
}

// The first request for an address creates its record with the default pauses.
FeedBackoff& FeedBackoff::of(const std::string& address) { return (*records)[address]; }

void FeedBackoff::failed(bool overCap, double now) {
    // The pause is used before it is doubled: failures in a row wait 1, 2, 4 and so on to 256
    // seconds, then 300 each time.
    notBefore_ = now + nextPause_;
    nextPause_ = std::min(nextPause_ * 2, kLongestPause);
    // Any other kind of failure breaks the row and sets the count back to 0.
    overCapInARow_ = overCap ? overCapInARow_ + 1 : 0;
}

void FeedBackoff::succeeded() { *this = FeedBackoff{}; }

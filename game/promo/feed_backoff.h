#pragma once
// How long the icon-ad fetcher waits before it asks a feed address again. One record per address
// for the whole run, shared by every fetcher, so that visiting the menu again does not start a
// fresh burst against a feed that keeps failing.
#include <string>

class FeedBackoff {
public:
    static constexpr double kFirstPause = 1;      ///< seconds (game time) after the first failure
    static constexpr double kLongestPause = 300;  ///< the pause doubles up to this
    static constexpr int kOverCapRuns = 2;        ///< answers over the feed cap in a row before giving up

    /// The record of `address` in this run.
    static FeedBackoff& of(const std::string& address);

    /// A request failed at game time `now`; `overCap` when its answer ran past the feed cap.
    void failed(bool overCap, double now);
    /// A feed was read: the next failure starts from the first pause again.
    void succeeded();
    /// Game time before which the address is not asked again.
    double notBefore() const { return notBefore_; }
    /// The address sent more than the cap twice in a row: it is not asked again in this run.
    bool givenUp() const { return overCapInARow_ >= kOverCapRuns; }

private:
    double nextPause_ = kFirstPause;
    double notBefore_ = 0;
    int overCapInARow_ = 0;
};

/*
 * Holds a callback back until two digits are tapped in the asked order. Unless already admitted, a
 * request stores the callback and draws a question, each tap is checked against the next wanted
 * digit, and the outcome either runs the callback or counts a wrong try. Enough wrong tries start
 * a lockout on real time, during which taps are ignored and no question is drawn.
 */
#include "platform/kit/parental_gate.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/time.h"
#include "platform/core/trace.h"

namespace platform {

const char* digitWord(int digit) {
    static const char* const words[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    return digit >= 0 && digit <= 9 ? words[digit] : "";
}

void ParentalGate::ask(const std::string& what, std::function<void()> open) {
    if (admitted_) {
        trace("gate", "admitted " + what);
        if (open) open();
        return;
    }
    if (shown_) return;
    shown_ = true;
    open_ = std::move(open);
    entered_ = 0;
    if (!lockedOut()) newQuestion();
    trace("gate", "shown " + what + (lockedOut() ? " locked" : ""));
    answerAsProfileSays();
}

bool ParentalGate::lockedOut() const { return time_.realTime() < lockedUntil_; }

double ParentalGate::lockoutLeft() const { return lockedOut() ? lockedUntil_ - time_.realTime() : 0; }

std::string ParentalGate::question() const {
    return std::string("Tap ") + digitWord(wanted_[0]) + ", then " + digitWord(wanted_[1]);
}

void ParentalGate::newQuestion() {
    std::uniform_int_distribution<int> digit(1, 9);
    wanted_[0] = digit(random_);
    // Drawn again until it differs from the first: after a 4, another 4 is thrown away, so the
    // answer always takes two different buttons.
    do wanted_[1] = digit(random_);
    while (wanted_[1] == wanted_[0]);
    std::shuffle(order_.begin(), order_.end(), random_);
    entered_ = 0;
}

void ParentalGate::tapDigit(int digit) {
    if (!shown_ || lockedOut()) return;
    if (digit != wanted_[entered_]) {
        refuse();
        return;
    }
    if (++entered_ == static_cast<int>(wanted_.size())) pass();
}

void ParentalGate::pass() {
    wrong_ = 0;
    shown_ = false;
    trace("gate", "passed");
    // The callback is taken out of the gate before it runs, so one that calls ask() again finds
    // the gate closed and its new callback is not wiped.
    auto open = std::move(open_);
    open_ = nullptr;
    if (open) open();
}

void ParentalGate::refuse() {
    ++wrong_;
    if (wrong_ >= kTriesBeforeLockout) {
        // The count starts over, so three new tries follow the lockout.
        wrong_ = 0;
        lockedUntil_ = time_.realTime() + kLockoutSeconds;
        char buf[48];
        std::snprintf(buf, sizeof buf, "refused %d locked %g", kTriesBeforeLockout, kLockoutSeconds);
        trace("gate", buf);
        return;
    }
    trace("gate", "refused " + std::to_string(wrong_));
    newQuestion();  // a fresh pair and a fresh order: guessing the last one's places gets nowhere
}

void ParentalGate::close() {
    if (!shown_) return;
    shown_ = false;
    open_ = nullptr;
    trace("gate", "closed");
}

void ParentalGate::answerAsProfileSays() {
    if (autoAnswer == "pass" && !lockedOut()) {
        tapDigit(wanted_[0]);
        // This second right tap reaches pass(), so the callback runs before ask() returns.
        tapDigit(wanted_[1]);
    } else if (autoAnswer == "fail") {
        // One wrong try, then the grown-up gives up with the close picture.
        if (!lockedOut()) tapDigit(wanted_[0] == 9 ? 1 : wanted_[0] + 1);
        close();
    } else if (autoAnswer == "pass") {
        close();  // locked out: nothing to answer
    }
}

}  // namespace platform

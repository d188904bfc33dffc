#pragma once
// The grown-up gate: every address the game opens (store pages, the rate popup's Rate, promo
// icons, privacy links) waits behind it. It asks what a child who cannot read cannot answer, two
// digits named in words ("Tap seven, then two") over nine digit buttons in shuffled order. Its
// close picture returns to the game; three wrong answers in a row lock it for a minute.
#include <array>
#include <functional>
#include <random>
#include <string>

namespace platform {

class Time;

class ParentalGate {
public:
    explicit ParentalGate(Time& time) : time_(time) {}

    static constexpr int kTriesBeforeLockout = 3;
    static constexpr double kLockoutSeconds = 60;

    /// Shows the gate before `open` runs; `open` runs once, only after a right answer. While the
    /// gate is up a second request is dropped: the child is already looking at it.
    void ask(const std::string& what, std::function<void()> open);
    /// While a grown-up is in the grown-ups' corner (reached through this gate), addresses open at
    /// once: the gate has been answered.
    void admit(bool on) { admitted_ = on; }
    bool admitted() const { return admitted_; }
    /// A digit button (1-9) pressed.
    void tapDigit(int digit);
    /// The close picture: back to the game, nothing opens.
    void close();

    bool shown() const { return shown_; }
    bool lockedOut() const;
    /// Seconds until the lockout ends (0 when not locked out).
    double lockoutLeft() const;
    /// The question in words, e.g. "Tap seven, then two".
    std::string question() const;
    /// The digits of the buttons, in the order they are laid out.
    const std::array<int, 9>& buttonOrder() const { return order_; }
    int wrongAnswers() const { return wrong_; }

    /// Headless: how the grown-up answers, "pass", "fail" or "none" (nobody answers; it waits).
    std::string autoAnswer = "none";
    void seed(unsigned s) { random_.seed(s); }

private:
    void newQuestion();
    void pass();
    void refuse();
    void answerAsProfileSays();

    Time& time_;
    std::mt19937 random_{20240601u};
    bool shown_ = false, admitted_ = false;
    std::function<void()> open_;
    std::array<int, 2> wanted_{7, 2};
    int entered_ = 0;  ///< digits of the question already tapped right
    int wrong_ = 0;    ///< wrong answers in a row
    double lockedUntil_ = -1;
    std::array<int, 9> order_{1, 2, 3, 4, 5, 6, 7, 8, 9};
};

/// "one" ... "nine".
const char* digitWord(int digit);

}  // namespace platform

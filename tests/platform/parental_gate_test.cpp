// The grown-up gate in front of every address the game opens.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/fixture.h"

namespace {

// Drives the gate the way the game does, by asking the device to open an address, and judges the
// outcome by the gate's state and the lines left in the trace.
class ParentalGateTest : public testing_support::EngineFixture {
protected:
    ParentalGateTest() { engine.trace().setKeepLines(true); }
    platform::ParentalGate& gate() { return engine.parentalGate(); }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    int count(const std::string& text) {
        int n = 0;
        for (auto& l : engine.trace().lines()) n += l.find(text) != std::string::npos;
        return n;
    }
    void open() { engine.device().openURL("market://details?id=com.example.slime"); }
    /// The digits the question names, read back from its words.
    std::vector<int> wanted() {
        // Tries the nine digit words at each position, steps over a word it finds and otherwise
        // moves on by one character. The digits come out in the order the sentence names them,
        // which is the order they must be tapped: a question naming three and then seven gives {3,
        // 7}.
        std::vector<int> out;
        std::string q = gate().question();
        for (std::size_t at = 0; at < q.size();) {
            bool found = false;
            for (int d = 1; d <= 9 && !found; ++d) {
                std::string w = platform::digitWord(d);
                if (q.compare(at, w.size(), w) == 0) {
                    out.push_back(d);
                    at += w.size();
                    found = true;
                }
            }
            if (!found) ++at;
        }
        return out;
    }
    // Gives 2 when the first wanted digit is 1, and 1 otherwise. It needs a question on show,
    // since it looks at the first digit without checking that there is one. One such tap already
    // counts as a wrong answer.
    int wrongDigit() {
        auto w = wanted();
        for (int d = 1; d <= 9; ++d)
            if (d != w[0]) return d;
        return 0;
    }
};

TEST_F(ParentalGateTest, NobodyAnsweringOpensNothingAndTheCloseReturns) {
    open();
    EXPECT_TRUE(gate().shown());
    EXPECT_EQ(count("gate shown market://details?id=com.example.slime"), 1);
    // The " url " line comes with an address that really opens, so none means nothing got past the
    // gate.
    EXPECT_EQ(count(" url "), 0);
    open();  // a second tap while it is up changes nothing
    EXPECT_EQ(count("gate shown"), 1);
    gate().close();
    EXPECT_FALSE(gate().shown());
    EXPECT_EQ(count("gate closed"), 1);
    EXPECT_EQ(count(" url "), 0);
}

TEST_F(ParentalGateTest, TheQuestionIsInWordsOverShuffledDigits) {
    open();
    std::string q = gate().question();
    EXPECT_EQ(q.rfind("Tap ", 0), 0u) << q;
    EXPECT_EQ(std::count_if(q.begin(), q.end(), [](char c) { return c >= '0' && c <= '9'; }), 0) << q;
    auto w = wanted();
    ASSERT_EQ(w.size(), 2u) << q;
    EXPECT_NE(w[0], w[1]);
    auto order = gate().buttonOrder();
    // Sorted on a copy, the layout must hold each digit from 1 to 9 exactly once.
    auto sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Question after question, the keys do not stay in counting order.
    bool shuffled = false;
    // Counting order is itself a possible shuffle, so one layout proves nothing; up to five looks
    // are taken, and one that differs is enough.
    for (int i = 0; i < 5 && !shuffled; ++i) {
        shuffled = gate().buttonOrder() != sorted;
        gate().tapDigit(wrongDigit());
    }
    EXPECT_TRUE(shuffled);
}

TEST_F(ParentalGateTest, TheRightDigitsInOrderOpenTheAddressOnce) {
    open();
    auto w = wanted();
    gate().tapDigit(w[0]);
    EXPECT_TRUE(gate().shown());
    gate().tapDigit(w[1]);
    EXPECT_FALSE(gate().shown());
    EXPECT_EQ(count("gate passed"), 1);
    EXPECT_EQ(count("url market://details?id=com.example.slime"), 1);
    // The address is used up by the pass, so a late tap must not open it a second time.
    gate().tapDigit(w[1]);
    EXPECT_EQ(count(" url "), 1);
}

TEST_F(ParentalGateTest, ThreeWrongAnswersLockItForAMinute) {
    open();
    for (int i = 1; i <= 2; ++i) {
        // The digit is worked out afresh each time, because a refusal may have changed the
        // question.
        gate().tapDigit(wrongDigit());
        EXPECT_EQ(count("gate refused " + std::to_string(i)), 1);
        EXPECT_FALSE(gate().lockedOut());
    }
    gate().tapDigit(wrongDigit());
    EXPECT_EQ(count("gate refused 3 locked 60"), 1);
    EXPECT_TRUE(gate().lockedOut());
    // Locked: even the right answer does nothing; only the close picture works.
    auto w = wanted();
    gate().tapDigit(w[0]);
    gate().tapDigit(w[1]);
    EXPECT_EQ(count(" url "), 0);
    gate().close();
    // The lock goes on running while the gate is closed: 30 seconds leave it in force, and 31 more
    // make 61, just past the 60 it was set for.
    run(30);
    open();
    // The first such line is the third refusal, the second comes from opening the gate while it is
    // locked.
    EXPECT_EQ(count("locked"), 2) << "shown locked half a minute later";
    gate().close();
    run(31);
    EXPECT_FALSE(gate().lockedOut());
    open();
    w = wanted();
    gate().tapDigit(w[0]);
    gate().tapDigit(w[1]);
    EXPECT_EQ(count(" url "), 1);
}

TEST_F(ParentalGateTest, EachWrongAnswerBringsANewQuestionOrLayout) {
    open();
    // Stops at two, since a third wrong answer would lock the gate. Question or layout alone may
    // repeat by chance, so a change in either will do.
    for (int i = 0; i < 2; ++i) {
        std::string before = gate().question();
        auto order = gate().buttonOrder();
        gate().tapDigit(wrongDigit());
        EXPECT_TRUE(gate().question() != before || gate().buttonOrder() != order) << "after wrong answer " << i + 1;
    }
}

TEST_F(ParentalGateTest, AdmittedInTheGrownUpsCornerAddressesOpenAtOnceAndAfterOpenRunsOnlyOnceOpened) {
    int after = 0;
    // The callback waits together with the address, and closing the gate drops both.
    engine.device().openURL("market://details?id=a", [&after] { ++after; });
    EXPECT_EQ(after, 0) << "nothing before the gate is answered";
    gate().close();
    EXPECT_EQ(after, 0) << "nor when it is closed";
    gate().admit(true);
    engine.device().openURL("market://details?id=b", [&after] { ++after; });
    EXPECT_FALSE(gate().shown());
    EXPECT_EQ(count("gate admitted market://details?id=b"), 1);
    EXPECT_EQ(count("url market://details?id=b"), 1);
    EXPECT_EQ(after, 1);
    gate().admit(false);
    open();
    EXPECT_TRUE(gate().shown()) << "out of the corner the gate asks again";
}

TEST_F(ParentalGateTest, AddressesOfUnknownSchemesAreRefusedBeforeTheGate) {
    engine.device().openURL("javascript:alert(1)");
    EXPECT_FALSE(gate().shown());
    // No trace line mentions the gate at all, so the address was turned away before reaching it.
    EXPECT_EQ(count("gate"), 0);
}

}  // namespace

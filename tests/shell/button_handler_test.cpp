/*
 * Builds a small cupboard by hand from game objects, wires a ButtonHandler to it and calls its
 * stepping methods directly, without taps or scene data. The tests then read back which item is
 * active, which of the two buttons are active and what the script logged. The position counter is
 * static, so it outlives a single cupboard; two tests set it by hand to see what a value left by
 * another cupboard does.
 */
#include "game/shell/button_handler.h"

#include <gtest/gtest.h>

#include "support/fixture.h"

namespace {

using platform::GameObject;

class ButtonHandlerTest : public testing_support::EngineFixture {
protected:
    /// A cupboard of `items` with item 0 shown and Previous hidden, started.
    ButtonHandler& cupboard(int items) {
        auto& root = make("Cupboard");
        for (int i = 0; i < items; ++i) {
            auto item = root.addChild("Item" + std::to_string(i));
            item->setActive(i == 0);
            cloths.push_back(item.get());
        }
        next = root.addChild("Next").get();
        previous = root.addChild("Previous").get();
        previous->setActive(false);
        auto* h = root.addScript<ButtonHandler>();
        for (auto* c : cloths) h->cloths.push_back(c->ref());
        h->nextBtn = next->ref();
        h->previousBtn = previous->ref();
        // The step lets the script start with its items and buttons already wired. Clearing the
        // trace afterwards leaves logs() with what the test itself causes.
        step();
        engine.trace().clearLines();
        return *h;
    }
    // Several active items give -1 just as none does, so a step that shows the new item without
    // hiding the old one fails the comparison too.
    int shown() {
        int s = -1, n = 0;
        for (std::size_t i = 0; i < cloths.size(); ++i)
            if (cloths[i]->activeSelf()) {
                s = static_cast<int>(i);
                ++n;
            }
        return n == 1 ? s : -1;
    }
    std::vector<std::string> logs() {
        std::vector<std::string> out;
        // " log " is five characters long, so p + 5 leaves the bare message, such as "NextON".
        for (auto& l : engine.trace().lines())
            if (auto p = l.find(" log "); p != std::string::npos) out.push_back(l.substr(p + 5));
        return out;
    }
    std::vector<GameObject*> cloths;
    GameObject* next = nullptr;
    GameObject* previous = nullptr;
};

TEST_F(ButtonHandlerTest, ThreeItemsForwardAndBackHideTheButtonAtEachEnd) {
    *ButtonHandler::clothCount = 2;  // left over from another cupboard
    ButtonHandler& h = cupboard(3);
    EXPECT_EQ(*ButtonHandler::clothCount, 0) << "every cupboard starts at its first item";

    h.nextCupboard();
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(previous->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    h.nextCupboard();
    EXPECT_EQ(shown(), 2);
    EXPECT_FALSE(next->activeSelf());
    h.previousCupboard();
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_TRUE(previous->activeSelf());
    h.previousCupboard();
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(previous->activeSelf());
    EXPECT_EQ(logs(), (std::vector<std::string>{"NextON", "NextOFF", "PreviousON", "PreviousOFF"}));
}

TEST_F(ButtonHandlerTest, OneItemNextChangesNothingButHidesNext) {
    ButtonHandler& h = cupboard(1);
    h.nextCupboard();
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(*ButtonHandler::clothCount, 0);
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(previous->activeSelf());
    EXPECT_EQ(logs(), (std::vector<std::string>{"NextOFF"}));
}

TEST_F(ButtonHandlerTest, ACountSharedWithALongerCupboardNeverReachesPastTheItems) {
    ButtonHandler& h = cupboard(2);
    *ButtonHandler::clothCount = 4;  // moved on by another, longer cupboard
    h.previousCupboard();
    EXPECT_EQ(*ButtonHandler::clothCount, 3);
    EXPECT_EQ(shown(), 0) << "no item of this cupboard changed";
    EXPECT_EQ(logs(), (std::vector<std::string>{"PreviousON"}));
}

}  // namespace

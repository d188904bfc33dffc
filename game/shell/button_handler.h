#pragma once
// Cupboard browsing: one item shown at a time; Next and Previous hide themselves when there is
// nothing more in their direction.
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/script.h"

class ButtonHandler : public platform::Script {
public:
    /// Index of the item shown; shared by every cupboard, reset whenever one starts.
    static platform::EngineLocal<int> clothCount;
    std::vector<platform::Ref<platform::GameObject>> cloths;
    platform::Ref<platform::GameObject> nextBtn;
    platform::Ref<platform::GameObject> previousBtn;

    void start() override;

    void nextCupboard();
    void previousCupboard();

private:
    void showItem(int index, bool on);
};

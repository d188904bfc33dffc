#pragma once
// Opens the cupboard at the slime finished last, so the child finds it there. Sits beside the
// cupboard's ButtonHandler, after it, and browses as its Next and Previous buttons would, silently.
#include "platform/script.h"

class CupboardShowsFinished : public platform::Script {
public:
    void start() override;
};

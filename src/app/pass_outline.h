// Where each chapter of a whole undisturbed pass begins and where the pass
// ends (the run-again prompt), in ticks of the demonstration's clock: what a
// player's progress bar shows and seeks along. Worked out by running a pass
// on the virtual clock, which takes a few milliseconds.
#pragma once

#include <array>
#include <cstdint>

#include "app/chapters.h"

namespace app {

struct PassOutline {
    std::array<std::int64_t, chapters.size()> starts{};  // the tick of each chapter's first frame
    std::int64_t end = 0;                                 // the tick of the run-again prompt
};

PassOutline outline_pass();

}  // namespace app

// The comparison delay: the terminal backend with its sleeping delay
// replaced by a loop that reads the tick counter until it reaches the
// wanted tick, the way the original platform waited. It exists only to be
// measured beside the real one; keys are still read by the polls.
#pragma once

#include "console/terminal/terminal_backend.h"

namespace bench {

class BusyWaitBackend : public console::TerminalBackend {
public:
    using console::TerminalBackend::TerminalBackend;
    // Spins on the tick counter until it reads `tick`.
    void sleep_until(std::int64_t tick) override {
        while (now() < tick) {
        }
    }
    // The console's delay waits here (waking for keys); it spins as well,
    // and the keys are taken by the poll after it.
    bool wait_for_key_until(std::int64_t tick) override {
        sleep_until(tick);
        return false;
    }
};

}  // namespace bench

#include "console/console.h"

#include <limits>

namespace console {

void Console::delay(int ticks) {
    if (ticks <= 0) return;
    // The count starts at the call: the time the screen update takes is
    // part of the delay, so a slow terminal does not slow the pace.
    const std::int64_t start = backend_.now();
    present();
    // Saturating: a clock near its end waits until its end, never wraps.
    const std::int64_t latest = std::numeric_limits<std::int64_t>::max();
    backend_.sleep_until(start > latest - ticks ? latest : start + ticks);
}

std::string Console::wait_key() {
    present();
    for (;;) {
        std::string key = backend_.poll_key();
        if (!key.empty()) return key;
        backend_.wait_for_key();
    }
}

}  // namespace console

#include "console/console.h"

namespace console {

void Console::delay(int ticks) {
    if (ticks <= 0) return;
    // The count starts at the call: the time the screen update takes is
    // part of the delay, so a slow terminal does not slow the pace.
    const std::int64_t start = backend_.now();
    present();
    backend_.sleep_until(start + ticks);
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

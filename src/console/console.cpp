#include "console/console.h"

namespace console {

void Console::delay(int ticks) {
    if (ticks <= 0) return;
    present();
    backend_.sleep_until(backend_.now() + ticks);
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

#include "console/headless_backend.h"

namespace console {

void HeadlessBackend::sleep_until(std::int64_t tick) {
    // Wakes at the next scripted key if it comes first, as a keyboard would.
    const auto next = script_.next_tick();
    if (next && *next < tick) tick = *next;
    if (tick > tick_) tick_ = tick;
}

void HeadlessBackend::wait_for_key() {
    auto next = script_.next_tick();
    if (!next) throw ScriptExhausted();
    sleep_until(*next);
}

void HeadlessBackend::present(const Screen& screen) {
    for (auto& observer : observers_) observer(screen, tick_);
}

void HeadlessBackend::sound(int, double) {
    if (keep_sounds_) sounds_.push_back(tick_);
}

}  // namespace console

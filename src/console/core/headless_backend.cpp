/*
 * Time moves only when a sleep or a wait for a key jumps tick_ forward through sleep_until, which
 * ignores earlier ticks so that the clock never runs back.
 */
#include "console/core/headless_backend.h"

namespace console {

void HeadlessBackend::sleep_until(std::int64_t tick) {
    if (tick > tick_) tick_ = tick;
}

void HeadlessBackend::wait_for_key() {
    auto next = script_.next_tick();
    if (!next) throw ScriptExhausted();
    sleep_until(*next);
}

bool HeadlessBackend::wait_for_key_until(std::int64_t tick) {
    const auto next = script_.next_tick();
    // A key due exactly at tick counts as arriving in time.
    const bool key_first = next && *next <= tick;
    sleep_until(key_first ? *next : tick);
    return key_first;
}

void HeadlessBackend::present(const Screen& screen) {
    for (auto& observer : observers_) observer(screen, tick_);
}

void HeadlessBackend::sound(int, double) {
    if (keep_sounds_) sounds_.push_back(tick_);
}

}  // namespace console

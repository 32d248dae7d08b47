/*
 * Routes by live_: while running ahead, time and keys come from the scripted virtual clock and
 * output is dropped; afterwards the inner backend takes over. Only present makes the switch, once
 * and for good, and the frame that triggers it is shown too.
 */
#include "console/core/fast_forward_backend.h"

#include <stdexcept>

namespace console {

void FastForwardBackend::sleep_until(std::int64_t tick) {
    if (live_)
        inner_.sleep_until(tick - offset_);
    else
        ahead_.sleep_until(tick);
}

void FastForwardBackend::wait_for_key() {
    if (live_) return inner_.wait_for_key();
    if (!ahead_.script().next_tick()) throw std::runtime_error("the pass ended before the frame to start from");
    ahead_.wait_for_key();
}

bool FastForwardBackend::wait_for_key_until(std::int64_t tick) {
    return live_ ? inner_.wait_for_key_until(tick - offset_) : ahead_.wait_for_key_until(tick);
}

void FastForwardBackend::present(const Screen& screen) {
    if (!live_ && arrived_(ahead_.now())) {
        live_ = true;
        // With the run ahead at tick 500 and the inner clock at 20, the offset is 480, so a later
        // sleep until 510 becomes inner tick 30.
        offset_ = ahead_.now() - inner_.now();
    }
    if (live_) inner_.present(screen);
}

void FastForwardBackend::sound(int freq, double ticks) {
    if (live_) inner_.sound(freq, ticks);
}

void FastForwardBackend::typed(std::string_view text) {
    if (live_) inner_.typed(text);
}

void FastForwardBackend::typing(std::string_view text) {
    if (live_) inner_.typing(text);
}

void FastForwardBackend::announce(std::string_view text, bool resumes) {
    if (live_) inner_.announce(text, resumes);
}

}  // namespace console

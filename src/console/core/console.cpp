#include "console/core/console.h"

#include <limits>

#include "console/core/pc.h"

namespace console {
namespace {

// a + b for b >= 0, stopping at the clock's last tick instead of wrapping.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    const std::int64_t latest = std::numeric_limits<std::int64_t>::max();
    return a > latest - b ? latest : a + b;
}

}  // namespace

void Console::take_arrivals() {
    bool dropped = false;
    for (std::string key = backend_.poll_key(); !key.empty(); key = backend_.poll_key()) {
        if (is_freeze_key(key)) freeze();
        else if (!keys_.admit(std::move(key))) dropped = true;
    }
    // One beep for the keys dropped together, not one for each of a paste.
    if (dropped) backend_.sound(full_buffer_hz, full_buffer_ticks);
}

void Console::freeze() {
    present();
    const std::int64_t from = backend_.now();
    while (backend_.poll_key().empty()) backend_.wait_for_key();
    frozen_ += backend_.now() - from;
}

void Console::delay(int ticks) {
    if (ticks <= 0) return;
    // The count starts at the call: the time the screen update takes is
    // part of the delay, so a slow terminal does not slow the pace.
    // Saturating: a clock near its end waits until its end, never wraps.
    const std::int64_t end = saturating_add(tick(), ticks);
    present();
    // Keys arriving meanwhile go into the buffer as they come, so that a
    // freeze key acts at once.
    while (tick() < end) {
        backend_.wait_for_key_until(saturating_add(end, frozen_));
        take_arrivals();
    }
}

std::string Console::poll_key() {
    take_arrivals();
    return keys_.take();
}

std::string Console::wait_key() {
    present();
    for (;;) {
        take_arrivals();
        if (!keys_.empty()) return keys_.take();
        backend_.wait_for_key();
    }
}

}  // namespace console

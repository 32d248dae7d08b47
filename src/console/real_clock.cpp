/*
 * Turns monotonic nanoseconds into ticks and back, counted from a start fixed at construction;
 * now() corrects its estimate against tick_ns(), and deadline() adds the start to it.
 */
#include "console/real_clock.h"

#include <cmath>

namespace console {

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// A zero, negative or NaN speed falls back to 1, so tick_ns() never divides by zero.
RealClock::RealClock(double speed) : speed_(speed > 0 ? speed : 1.0), start_ns_(monotonic_ns()) {}

// At speed 1, tick 1 starts at 54,945,055 ns (1e9 / 18.2 = 54,945,054.9...).
std::int64_t RealClock::tick_ns(std::int64_t tick) const {
    // Rounded up so that the clock reads `tick` at this instant.
    return static_cast<std::int64_t>(
        std::ceil(static_cast<double>(tick) * 1e9 / (ticks_per_second * speed_)));
}

std::int64_t RealClock::now() const {
    const std::int64_t elapsed = monotonic_ns() - start_ns_;
    auto tick = static_cast<std::int64_t>(static_cast<double>(elapsed) * ticks_per_second * speed_ / 1e9);
    // Keep now() and tick_ns() exact inverses despite rounding.
    while (tick_ns(tick + 1) <= elapsed) ++tick;
    while (tick > 0 && tick_ns(tick) > elapsed) --tick;
    return tick;
}

timespec RealClock::deadline(std::int64_t tick) const {
    std::int64_t ns = start_ns_ + tick_ns(tick);
    // Split because tv_nsec must stay below one billion.
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace console

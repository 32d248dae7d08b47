#include "console/core/real_clock.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cmath>

namespace console {

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

timespec wait_timeout(std::int64_t left_ns) {
    if (left_ns <= 0) return timespec{0, 0};
    // With the margin m = left / 1001 rounded up, the timeout t = left - m
    // has t / 1000 <= m; and t is a nanosecond at least, so that a wait
    // with time left sleeps rather than returns at once.
    const std::int64_t margin = left_ns / 1001 + (left_ns % 1001 != 0 ? 1 : 0);
    const std::int64_t t = std::max<std::int64_t>(left_ns - margin, 1);
    return timespec{static_cast<time_t>(t / 1'000'000'000), static_cast<long>(t % 1'000'000'000)};
}

void wake_on_time() {
#ifdef __linux__
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

RealClock::RealClock(double speed) : speed_(speed > 0 ? speed : 1.0), start_ns_(monotonic_ns()) {}

std::int64_t RealClock::tick_ns(std::int64_t tick) const {
    // Rounded up so that the clock reads `tick` at this instant.
    return static_cast<std::int64_t>(
        std::ceil(static_cast<double>(tick) * 1e9 / (ticks_per_second * speed_)));
}

std::int64_t RealClock::now() const {
    const std::int64_t elapsed = reading_ns() - start_ns_;
    auto tick = static_cast<std::int64_t>(static_cast<double>(elapsed) * ticks_per_second * speed_ / 1e9);
    // Keep now() and tick_ns() exact inverses despite rounding.
    while (tick_ns(tick + 1) <= elapsed) ++tick;
    while (tick > 0 && tick_ns(tick) > elapsed) --tick;
    return tick;
}

timespec RealClock::deadline(std::int64_t tick) const {
    std::int64_t ns = start_ns_ + tick_ns(tick);
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

void RealClock::set_speed(double speed) {
    if (!(speed > 0)) return;
    const std::int64_t at = reading_ns();
    const double elapsed = static_cast<double>(at - start_ns_);
    start_ns_ = at - static_cast<std::int64_t>(std::llround(elapsed * speed_ / speed));
    speed_ = speed;
}

void RealClock::hold() {
    if (held_) return;
    held_at_ns_ = monotonic_ns();
    held_ = true;
}

void RealClock::release() {
    if (!held_) return;
    start_ns_ += monotonic_ns() - held_at_ns_;
    held_ = false;
}

}  // namespace console

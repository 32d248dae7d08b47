// The real tick clock: 18.2 ticks a second (times a speed factor) on the
// monotonic clock. Deadlines are computed from the tick count, never by
// adding periods, so pacing does not drift; waits sleep, never spin.
#pragma once

#include <cstdint>
#include <ctime>

namespace console {

class RealClock {
public:
    static constexpr double ticks_per_second = 18.2;

    explicit RealClock(double speed = 1.0);
    // Whole ticks elapsed since the clock was made.
    std::int64_t now() const;
    // Monotonic time at which tick `tick` begins.
    timespec deadline(std::int64_t tick) const;
    // Nanoseconds from the clock's start to the start of `tick`.
    std::int64_t tick_ns(std::int64_t tick) const;
    double speed() const { return speed_; }
    // Monotonic time at which tick 0 began.
    std::int64_t start_ns() const { return start_ns_; }

private:
    double speed_;
    std::int64_t start_ns_;
};

// The monotonic clock in nanoseconds.
std::int64_t monotonic_ns();

}  // namespace console

// The real tick clock: 18.2 ticks a second (times a speed factor) on the
// monotonic clock. Deadlines are computed from the tick count, never by
// adding periods, so pacing does not drift; waits sleep, never spin.
#pragma once

#include <cstdint>
#include <ctime>

namespace console {

// The monotonic clock in nanoseconds.
std::int64_t monotonic_ns();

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
    // Monotonic time at which tick 0 began (moved on by a change of speed
    // and by the time held).
    std::int64_t start_ns() const { return start_ns_; }

    // Runs at `speed` from now on. The reading, and the part of the tick
    // gone, stay where they are: the next tick comes at the new pace.
    void set_speed(double speed);
    // Stops the clock where it stands; release() starts it again from that
    // reading, the time held left out.
    void hold();
    void release();
    bool held() const { return held_; }

private:
    // The monotonic time the clock reads by: now, or the moment it was held.
    std::int64_t reading_ns() const { return held_ ? held_at_ns_ : monotonic_ns(); }

    double speed_;
    std::int64_t start_ns_;
    bool held_ = false;
    std::int64_t held_at_ns_ = 0;
};

// The timeout for a wait (poll, ppoll, select) that should end `left_ns`
// from now. The kernel may end such a wait up to a thousandth of its
// timeout late (so that wake-ups can be gathered): half a millisecond for a
// typed character's 10-tick delay. The timeout is shortened by that margin,
// so that the wait ends by the deadline; a wait that ends a little early
// waits again for what is left. Zero for a deadline already passed.
timespec wait_timeout(std::int64_t left_ns);

// Asks the kernel to end this thread's timed waits as close to their
// deadlines as it can (a timer slack of 1 ns instead of 50 us): an
// animation that lives on its ticks. Where the system has no such setting,
// nothing.
void wake_on_time();

}  // namespace console

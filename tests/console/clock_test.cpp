// The tick delay on both clocks, and the key script.
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <limits>

#include "console/core/console.h"
#include "console/core/headless_backend.h"
#include "console/core/real_clock.h"

namespace {

TEST(VirtualDelay, ZeroAndNegativeReturnAtOnceOthersAdvanceExactly) {
    console::HeadlessBackend backend;
    console::Console con(backend);
    int presents = 0;
    backend.add_observer([&](const console::Screen&, std::int64_t) { ++presents; });
    con.delay(0);
    con.delay(-5);
    EXPECT_EQ(con.tick(), 0);
    EXPECT_EQ(presents, 0);
    con.delay(1);
    con.delay(57 * 2);
    EXPECT_EQ(con.tick(), 115);
    EXPECT_EQ(presents, 2);  // presented before each wait
}

TEST(VirtualDelay, AClockAtItsEndStopsThereInsteadOfWrapping) {
    // Under the sanitizer a wrapped sum is a failure of its own.
    constexpr std::int64_t last = std::numeric_limits<std::int64_t>::max();
    console::HeadlessBackend backend;
    console::Console con(backend);
    backend.sleep_until(last - 3);
    con.delay(32767);
    EXPECT_EQ(con.tick(), last);
    con.delay(1);
    EXPECT_EQ(con.tick(), last);
}

TEST(VirtualDelay, IsCountedFromTheCallNotFromTheEndOfTheScreenUpdate) {
    // A slow terminal: showing the screen takes `present_ticks` of the clock.
    struct Case { int present_ticks; int delay; std::int64_t end; };
    const Case cases[] = {
        {0, 2, 2},  // nothing to show: the delay alone
        {1, 2, 2},  // the update runs inside the delay, the pace holds
        {3, 2, 3},  // an update longer than the delay: no wait after it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present_ticks);
        console::HeadlessBackend backend;
        console::Console con(backend);
        backend.add_observer([&](const console::Screen&, std::int64_t tick) {
            backend.sleep_until(tick + c.present_ticks);
        });
        con.delay(c.delay);
        EXPECT_EQ(con.tick(), c.end);
    }
}

TEST(VirtualKeys, KeysWaitUntilTheirTickAndQueueInOrder) {
    console::HeadlessBackend backend;
    console::Console con(backend);
    backend.script().add(5, "a");
    backend.script().add(5, "b");
    backend.script().add(3, "c");  // pressed earlier but queued after
    EXPECT_EQ(con.poll_key(), "");
    con.delay(10);
    EXPECT_EQ(con.poll_key(), "a");
    EXPECT_EQ(con.poll_key(), "b");
    EXPECT_EQ(con.poll_key(), "c");
    EXPECT_EQ(con.poll_key(), "");
    backend.script().add(40, "\r");
    EXPECT_EQ(con.wait_key(), "\r");
    EXPECT_EQ(con.tick(), 40);
    EXPECT_THROW(con.wait_key(), console::ScriptExhausted);
}

TEST(RealClock, DeadlinesComeFromTheTickCountAndAreMonotonic) {
    console::RealClock clock(1.0);
    EXPECT_EQ(clock.tick_ns(0), 0);
    EXPECT_EQ(clock.tick_ns(182), 10'000'000'000);  // 182 ticks are exactly 10 s
    console::RealClock fast(100.0);
    EXPECT_EQ(fast.tick_ns(182), 100'000'000);
    // Sleeping to the next tick's deadline lands on that tick, however soon it comes.
    console::RealClock quick(50.0);
    std::int64_t t = quick.now();
    const timespec next = quick.deadline(t + 1);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
    }
    EXPECT_GE(quick.now(), t + 1);
}

TEST(RealClock, AWaitTimeoutEndsByItsDeadlineThoughTheKernelMayAddAThousandth) {
    // The kernel may end a timed poll up to a thousandth of its timeout
    // late: a timeout of t must have t + t / 1000 <= the time left, yet
    // stay as long as that allows (an early end costs a second wait), and a
    // wait with time left must sleep, never return at once.
    const std::int64_t one_tick = 54'945'055;
    const std::int64_t cases[] = {1, 999, 1'000, 1'001, 1'002'001, one_tick, 2 * one_tick, 10 * one_tick,
                                  3'000'000'000, 86'400'000'000'000};
    for (std::int64_t left : cases) {
        SCOPED_TRACE(left);
        const timespec t = console::wait_timeout(left);
        ASSERT_GE(t.tv_nsec, 0);
        ASSERT_LT(t.tv_nsec, 1'000'000'000);
        const std::int64_t ns = static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
        EXPECT_GT(ns, 0);
        EXPECT_LE(ns + ns / 1000, left);
        EXPECT_GE(ns + ns / 1000 + 2, left);
    }
    for (std::int64_t past : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-5'000'000'000}}) {
        const timespec t = console::wait_timeout(past);
        EXPECT_EQ(t.tv_sec, 0);
        EXPECT_EQ(t.tv_nsec, 0);
    }
}

}  // namespace

// A change of speed keeps the reading; a held clock stands still, whatever
// its speed, and goes on from where it stood, the time held left out.
TEST(RealClock, ASpeedChangeKeepsTheReadingAndAHoldStopsIt) {
    console::RealClock clock(100.0);
    const timespec pause{0, 30'000'000};
    nanosleep(&pause, nullptr);  // about 55 ticks at speed 100
    clock.hold();
    const std::int64_t held = clock.now();
    EXPECT_GT(held, 0);
    nanosleep(&pause, nullptr);
    EXPECT_EQ(clock.now(), held);
    // At 0.1 a tick lasts 549 ms: the reading stays put across the change
    // and for a while after the release.
    clock.set_speed(0.1);
    EXPECT_EQ(clock.now(), held);
    clock.release();
    EXPECT_EQ(clock.now(), held);
    EXPECT_FALSE(clock.held());
    // At 100 again the clock moves on from there.
    clock.set_speed(100.0);
    nanosleep(&pause, nullptr);
    EXPECT_GT(clock.now(), held);
    EXPECT_EQ(clock.speed(), 100.0);
}

// Backends around backends: the headless backend's timed wait for a key,
// the run ahead that hands over to the backend inside at a chosen frame, and
// the backend that answers a wait for a key by itself when armed.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/core/auto_key_backend.h"
#include "console/core/fast_forward_backend.h"
#include "console/core/headless_backend.h"

namespace {

using console::HeadlessBackend;
using console::KeyScript;

KeyScript keys(const std::vector<std::pair<std::int64_t, std::string>>& list) {
    KeyScript k;
    for (const auto& [tick, key] : list) k.add(tick, key);
    return k;
}

TEST(HeadlessBackend, WaitForKeyUntilEndsAtTheKeyOrTheTick) {
    struct Case {
        std::vector<std::pair<std::int64_t, std::string>> keys;
        std::int64_t until;
        bool key;
        std::int64_t now;
    };
    const std::vector<Case> cases = {
        {{}, 30, false, 30},           // no key: the tick comes, and the run goes on
        {{{12, "a"}}, 30, true, 12},   // the key first
        {{{30, "a"}}, 30, true, 30},   // both at once: the key waits
        {{{31, "a"}}, 30, false, 30},  // the tick first
    };
    for (const auto& c : cases) {
        HeadlessBackend b(keys(c.keys));
        EXPECT_EQ(b.wait_for_key_until(c.until), c.key) << c.until;
        EXPECT_EQ(b.now(), c.now);
    }
}

TEST(FastForwardBackend, RunsAheadUnseenThenHandsOverWithTheClockRunningOn) {
    HeadlessBackend inner(keys({{5, "x"}}));
    inner.keep_sounds();
    std::vector<std::int64_t> shown;  // inner ticks of the frames that reached it
    inner.add_observer([&](const console::Screen&, std::int64_t t) { shown.push_back(t); });
    console::FastForwardBackend ahead(inner, keys({{0, " "}}), [](std::int64_t t) { return t >= 100; });
    console::Screen screen;

    EXPECT_EQ(ahead.poll_key(), " ");  // its own script, not the inner one
    ahead.sleep_until(50);
    ahead.present(screen);
    ahead.sound(12500, 0.35);
    EXPECT_EQ(ahead.poll_key(), "");
    ahead.sleep_until(100);
    EXPECT_FALSE(ahead.live());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(inner.now(), 0);

    ahead.present(screen);  // the frame to start from
    EXPECT_TRUE(ahead.live());
    EXPECT_EQ(shown, std::vector<std::int64_t>{0});
    EXPECT_EQ(ahead.now(), 100);
    ahead.sleep_until(110);
    EXPECT_EQ(inner.now(), 10);
    EXPECT_EQ(ahead.poll_key(), "x");
    ahead.sound(12500, 0.35);
    EXPECT_EQ(inner.sounds(), std::vector<std::int64_t>{10});
    EXPECT_FALSE(ahead.wait_for_key_until(120));
    EXPECT_EQ(inner.now(), 20);
    EXPECT_THROW(ahead.wait_for_key(), console::ScriptExhausted);  // the inner run's end, as usual
}

TEST(FastForwardBackend, KeysRunningOutAheadAreAnError) {
    HeadlessBackend inner;
    console::FastForwardBackend ahead(inner, KeyScript{}, [](std::int64_t) { return false; });
    try {
        ahead.wait_for_key();
        FAIL() << "no error";
    } catch (const console::ScriptExhausted&) {
        FAIL() << "taken for the end of a run";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the pass ended before the frame to start from");
    }
}

TEST(AutoKeyBackend, ArmedWaitsEndWithTheKeyUnlessOneArrives) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::int64_t, std::string>> keys;
        std::string armed_key;
        std::vector<std::string> taken;  // keys taken by waits then polls, in turn
        std::vector<std::int64_t> at;    // the tick of each
        bool still_armed;
    };
    const std::vector<Case> cases = {
        {"no key: the armed key at the deadline, once", {}, "R", {"R"}, {10}, false},
        {"another key first, then the armed one in time", {{4, "q"}}, "R", {"q", "R"}, {4, 10}, false},
        {"the armed key pressed disarms it", {{3, " "}}, " ", {" "}, {3}, false},
        {"a key after the deadline comes too late", {{12, "q"}}, "R", {"R", "q"}, {10, 12}, false},
        {"a key other than the armed one keeps it armed", {{3, "x"}}, " ", {"x"}, {3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessBackend inner(keys(c.keys));
        console::AutoKeyBackend b(inner);
        b.arm(10, c.armed_key);
        for (std::size_t i = 0; i < c.taken.size(); ++i) {
            b.wait_for_key();
            EXPECT_EQ(b.now(), c.at[i]);
            EXPECT_EQ(b.poll_key(), c.taken[i]);
            EXPECT_EQ(b.poll_key(), "");
        }
        EXPECT_EQ(b.armed(), c.still_armed);
    }
}

TEST(AutoKeyBackend, UnarmedOrBeforeTheDeadlineTheInnerBackendDecides) {
    HeadlessBackend inner;
    console::AutoKeyBackend b(inner);
    EXPECT_THROW(b.wait_for_key(), console::ScriptExhausted);
    b.arm(10, "R");
    EXPECT_FALSE(b.wait_for_key_until(6));
    EXPECT_EQ(b.now(), 6);
    EXPECT_TRUE(b.wait_for_key_until(50));
    EXPECT_EQ(b.now(), 10);
    EXPECT_EQ(b.poll_key(), "R");
    b.arm(10, "R");
    b.disarm();
    EXPECT_THROW(b.wait_for_key(), console::ScriptExhausted);
}

}  // namespace

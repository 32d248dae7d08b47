// The PC's keyboard buffer and the freeze keys, in the console whatever
// backend feeds it: at most 15 keys wait, counted as they arrive, in order;
// the keys that do not fit are dropped with one beep; Pause/Break and
// Ctrl-S freeze the demonstration at once, in the middle of a delay, until
// any key, and the frozen time is taken out of the tick count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/core/console.h"
#include "console/core/headless_backend.h"
#include "console/core/key_buffer.h"
#include "console/core/pc.h"

namespace {

using console::Console;
using console::HeadlessBackend;
using console::KeyBuffer;

std::string key_n(int i) { return std::string(1, static_cast<char>('A' + i)); }

// Every key the console gives, one poll each, until none.
std::vector<std::string> drain(Console& con) {
    std::vector<std::string> keys;
    for (std::string k = con.poll_key(); !k.empty(); k = con.poll_key()) keys.push_back(k);
    return keys;
}

TEST(KeyBuffer, HoldsFifteenInOrderAndDropsTheRest) {
    KeyBuffer buffer;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(buffer.admit(key_n(i)), i < 15) << i;
    EXPECT_EQ(buffer.size(), 15u);
    EXPECT_EQ(buffer.take(), "A");
    EXPECT_TRUE(buffer.admit("z"));  // room for one again, behind the others
    EXPECT_FALSE(buffer.admit("y"));
    for (int i = 1; i < 15; ++i) EXPECT_EQ(buffer.take(), key_n(i));
    EXPECT_EQ(buffer.take(), "z");
    EXPECT_EQ(buffer.take(), "");
    EXPECT_TRUE(buffer.empty());
}

TEST(ConsoleKeyboard, KeysAreCountedAsTheyArriveNotWhenTheyAreTaken) {
    struct Arrival { std::int64_t tick; int count; };
    struct Case {
        const char* name;
        std::vector<Arrival> arrivals;  // keys named in order across arrivals
        std::vector<std::int64_t> polls;  // a poll at each of these ticks, then all that wait
        std::string taken;                // every key taken, in order
        std::size_t beeps;
    };
    const std::vector<Case> cases = {
        {"fifteen fit", {{1, 15}}, {}, "ABCDEFGHIJKLMNO", 0},
        {"the sixteenth is dropped", {{1, 16}}, {}, "ABCDEFGHIJKLMNO", 1},
        {"a poll between arrivals makes room for one", {{1, 20}, {3, 5}}, {2}, "ABCDEFGHIJKLMNOU", 2},
        {"a second burst after the first is drained", {{1, 16}, {5, 2}}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
         "ABCDEFGHIJKLMNOQR", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessBackend backend;
        backend.keep_sounds();
        int next = 0;
        for (const auto& a : c.arrivals)
            for (int i = 0; i < a.count; ++i) backend.script().add(a.tick, key_n(next++));
        Console con(backend);
        std::string taken;
        for (const std::int64_t t : c.polls) {
            backend.sleep_until(t);
            taken += con.poll_key();
        }
        backend.sleep_until(10);
        for (const auto& k : drain(con)) taken += k;
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(backend.sounds().size(), c.beeps);
    }
}

TEST(ConsoleKeyboard, KeysTypedDuringADelayWaitInTheBuffer) {
    HeadlessBackend backend;
    Console con(backend);
    for (int i = 0; i < 30; ++i) backend.script().add(2 + i / 10, key_n(i));
    con.delay(10);
    EXPECT_EQ(con.tick(), 10);
    EXPECT_EQ(con.keys_waiting(), 15u);
    EXPECT_EQ(drain(con).size(), 15u);
    EXPECT_TRUE(backend.script().empty());
}

TEST(ConsoleFreeze, AFreezeKeyStopsTheDelayAtOnceUntilAnyKey) {
    struct Case {
        const char* name;
        std::string freeze_key;
    };
    const std::vector<Case> cases = {
        {"Ctrl-S", "\x13"},
        {"Pause", console::extended_key(console::scan::pause)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessBackend backend;
        std::vector<std::int64_t> presents;
        backend.add_observer([&](const console::Screen&, std::int64_t t) { presents.push_back(t); });
        Console con(backend);
        backend.script().add(1, "a");           // typed before: still waits afterwards
        backend.script().add(3, c.freeze_key);  // in the middle of the delay
        backend.script().add(100, "q");         // any key ends the freeze and is used up
        con.delay(10);
        EXPECT_EQ(backend.now(), 107);  // the 7 ticks left run after the freeze
        EXPECT_EQ(con.tick(), 10);      // frozen time is not the demonstration's
        EXPECT_EQ(con.frozen_ticks(), 97);
        EXPECT_EQ(presents, (std::vector<std::int64_t>{0, 3}));  // the screen shown as the freeze began
        EXPECT_EQ(drain(con), std::vector<std::string>{"a"});
    }
}

TEST(ConsoleFreeze, AFreezeKeyAtAPollFreezesThereAndIsNeverTaken) {
    HeadlessBackend backend;
    Console con(backend);
    backend.script().add(0, "\x13");
    backend.script().add(0, "b");  // came right behind: ends the freeze
    backend.script().add(50, " ");
    EXPECT_EQ(con.poll_key(), "");
    EXPECT_EQ(con.tick(), 0);
    EXPECT_EQ(con.wait_key(), " ");
    EXPECT_EQ(con.tick(), 50);
}

TEST(ConsoleFreeze, AFreezeWithNoKeyLeftEndsAHeadlessRun) {
    HeadlessBackend backend;
    Console con(backend);
    backend.script().add(2, "\x13");
    EXPECT_THROW(con.delay(5), console::ScriptExhausted);
}

}  // namespace

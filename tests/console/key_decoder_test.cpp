// The keyboard decoder on byte sequences: the keys terminals send, split
// reads, the lone ESC timeout, bursts, and sequences it does not know.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::KeyDecoder;
using console::extended_key;
namespace scan = console::scan;

constexpr std::int64_t ms = 1'000'000;

// Every key the decoder gives for bytes fed at time 0, polled at poll_at.
std::vector<std::string> keys_of(const std::string& bytes, std::int64_t poll_at = 0) {
    KeyDecoder d;
    d.feed(bytes, 0);
    std::vector<std::string> keys;
    for (std::string k = d.poll(poll_at); !k.empty(); k = d.poll(poll_at)) keys.push_back(k);
    return keys;
}

struct Case {
    const char* name;
    std::string bytes;
    std::string key;
};

TEST(KeyDecoder, DecodesEachKeyToOneResult) {
    const std::vector<Case> cases = {
        {"letter", "r", "r"},
        {"space", " ", " "},
        {"carriage return is Enter", "\r", "\r"},
        {"line feed counts as Enter 13", "\n", "\r"},
        {"DEL is backspace", "\x7f", "\b"},
        {"F1 as SS3", "\x1bOP", extended_key(59)},
        {"F1 as VT220", "\x1b[11~", extended_key(59)},
        {"F1 on the Linux console", "\x1b[[A", extended_key(59)},
        {"F4 as SS3", "\x1bOS", extended_key(62)},
        {"F5", "\x1b[15~", extended_key(63)},
        {"F10", "\x1b[21~", extended_key(68)},
        {"F12", "\x1b[24~", extended_key(scan::f12)},
        {"shifted F1", "\x1b[1;2P", extended_key(59)},
        {"up", "\x1b[A", extended_key(scan::up)},
        {"down", "\x1b[B", extended_key(scan::down)},
        {"right", "\x1b[C", extended_key(scan::right)},
        {"left", "\x1b[D", extended_key(scan::left)},
        {"up in application mode", "\x1bOA", extended_key(scan::up)},
        {"ctrl-left", "\x1b[1;5D", extended_key(scan::left)},
        {"home", "\x1b[H", extended_key(scan::home)},
        {"end", "\x1b[4~", extended_key(scan::end)},
        {"page up", "\x1b[5~", extended_key(scan::page_up)},
        {"page down", "\x1b[6~", extended_key(scan::page_down)},
        {"insert", "\x1b[2~", extended_key(scan::insert)},
        {"delete", "\x1b[3~", extended_key(scan::del)},
        {"keypad Enter", "\x1bOM", "\r"},
        {"unknown CSI sequence", "\x1b[99;7x", extended_key(scan::unknown)},
        {"unknown tilde number", "\x1b[42~", extended_key(scan::unknown)},
        {"private CSI sequence", "\x1b[?1;2c", extended_key(scan::unknown)},
        {"UTF-8 letter in code page 437", "\xc3\xa9", std::string(1, '\x82')},
        {"UTF-8 character outside code page 437", "\xe2\x82\xac", extended_key(scan::unknown)},
    };
    for (const auto& c : cases) {
        const auto keys = keys_of(c.bytes);
        ASSERT_EQ(keys.size(), 1u) << c.name;
        EXPECT_EQ(keys[0], c.key) << c.name;
    }
}

TEST(KeyDecoder, ExtendedKeysAreTwoCharactersStartingWithZero) {
    const auto keys = keys_of("\x1bOP");
    ASSERT_EQ(keys.size(), 1u);
    ASSERT_EQ(keys[0].size(), 2u);
    EXPECT_EQ(keys[0][0], '\0');
    EXPECT_EQ(keys[0][1], ';');  // scan code 59
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWaitsForItsEnd) {
    KeyDecoder d;
    d.feed("\x1b[1", 0);
    EXPECT_EQ(d.poll(1 * ms), "");
    d.feed("1~", 2 * ms);
    EXPECT_EQ(d.poll(2 * ms), extended_key(59));
    EXPECT_EQ(d.poll(2 * ms), "");

    d.feed("\x1b", 10 * ms);  // split right after ESC
    d.feed("O", 11 * ms);
    EXPECT_FALSE(d.has_key(12 * ms));
    d.feed("P", 12 * ms);
    EXPECT_EQ(d.poll(12 * ms), extended_key(59));
}

TEST(KeyDecoder, LoneEscBecomesEscapeAfterTheTimeout) {
    KeyDecoder d;
    d.feed("\x1b", 100 * ms);
    ASSERT_TRUE(d.flush_deadline().has_value());
    EXPECT_EQ(*d.flush_deadline(), 100 * ms + KeyDecoder::escape_timeout_ns);
    EXPECT_FALSE(d.has_key(100 * ms + KeyDecoder::escape_timeout_ns - 1));
    EXPECT_EQ(d.poll(100 * ms + KeyDecoder::escape_timeout_ns - 1), "");
    EXPECT_TRUE(d.has_key(100 * ms + KeyDecoder::escape_timeout_ns));
    EXPECT_EQ(d.poll(100 * ms + KeyDecoder::escape_timeout_ns), "\x1b");
    EXPECT_FALSE(d.flush_deadline().has_value());
}

TEST(KeyDecoder, BytesHeldPastTheTimeoutComeOutInOrder) {
    const std::int64_t later = KeyDecoder::escape_timeout_ns;
    // An incomplete sequence given up yields its bytes as keys.
    EXPECT_EQ(keys_of("\x1b[", later), (std::vector<std::string>{"\x1b", "["}));
    // Keys decoded before a held ESC come first.
    EXPECT_EQ(keys_of("ab\x1b", later), (std::vector<std::string>{"a", "b", "\x1b"}));
    // An incomplete UTF-8 character stands alone as its byte.
    EXPECT_EQ(keys_of("\xc3", later), (std::vector<std::string>{"\xc3"}));
}

TEST(KeyDecoder, EscFollowedByAnOrdinaryKeyIsTwoKeys) {
    EXPECT_EQ(keys_of("\x1bq"), (std::vector<std::string>{"\x1b", "q"}));
}

TEST(KeyDecoder, BurstOfMixedKeysIsConsumedOnePerPollInOrder) {
    KeyDecoder d;
    d.feed(" \x1b[Ar\r\x1bOQ\nR\x1b[3~x", 0);
    const std::vector<std::string> expected = {" ", extended_key(scan::up), "r", "\r", extended_key(60),
                                               "\r", "R", extended_key(scan::del), "x"};
    for (const auto& key : expected) {
        EXPECT_TRUE(d.has_key(0));
        EXPECT_EQ(d.poll(0), key);
    }
    EXPECT_EQ(d.poll(0), "");
    EXPECT_FALSE(d.has_key(0));
}

TEST(KeyDecoder, RunawaySequenceIsConsumedWithoutGrowingForever) {
    // A CSI that never ends: the decoder gives up after a bounded length
    // and keeps decoding what follows.
    std::string bytes = "\x1b[" + std::string(200, '1') + "A" + "z";
    const auto keys = keys_of(bytes);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), extended_key(scan::unknown));
    EXPECT_EQ(keys.back(), "z");
}

TEST(KeyDecoder, InvalidUtf8BytesStandAlone) {
    EXPECT_EQ(keys_of("\xff" "a"), (std::vector<std::string>{"\xff", "a"}));
    EXPECT_EQ(keys_of("\xc3" "a"), (std::vector<std::string>{"\xc3", "a"}));
}

}  // namespace

// The keyboard decoder on byte sequences: the keys terminals send, split
// reads, the lone ESC timeout, bursts and pastes, sequences cut for good,
// invalid UTF-8, and sequences it does not know; the terminals' answers,
// whole or split while they are owed, and the wait for owed answers.
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_answers.h"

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

// Every key that waits at `at`.
std::vector<std::string> drain(KeyDecoder& d, std::int64_t at) {
    std::vector<std::string> keys;
    for (std::string k = d.poll(at); !k.empty(); k = d.poll(at)) keys.push_back(k);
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
        {"NUL (ctrl-@) is an extended key, never a lone 0", std::string(1, '\0'), extended_key(scan::ctrl_at)},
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
        {"UTF-8 letter in code page 437", "\xc3\xa9", std::string(1, '\x82')},
        {"UTF-8 character outside code page 437", "\xe2\x82\xac", extended_key(scan::unknown)},
        {"ctrl-S comes through as itself", "\x13", "\x13"},
        {"Pause in the protocol that numbers every key", "\x1b[57362u", extended_key(scan::pause)},
        {"Pause with a modifier", "\x1b[57362;1u", extended_key(scan::pause)},
        {"the next key number is not Pause", "\x1b[57363u", extended_key(scan::unknown)},
        {"a longer number is not Pause", "\x1b[573620u", extended_key(scan::unknown)},
    };
    for (const auto& c : cases) {
        const auto keys = keys_of(c.bytes);
        ASSERT_EQ(keys.size(), 1u) << c.name;
        EXPECT_EQ(keys[0], c.key) << c.name;
    }
}

TEST(KeyDecoder, OnlyPauseAndCtrlSAreFreezeKeys) {
    EXPECT_TRUE(console::is_freeze_key("\x13"));
    EXPECT_TRUE(console::is_freeze_key(extended_key(scan::pause)));
    for (const std::string key : {"s", "S", "\x11", " ", "\r", "", "\x13\x13"})
        EXPECT_FALSE(console::is_freeze_key(key)) << key;
    EXPECT_FALSE(console::is_freeze_key(extended_key(scan::unknown)));
    EXPECT_FALSE(console::is_freeze_key(std::string(1, '\0')));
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

TEST(KeyDecoder, SequencesTooLongForAKeyOrAnAnswerAreNeverKeysThatSteer) {
    const std::string digits(200, '1');
    // Complete, longer than any key: one unknown key.
    EXPECT_EQ(keys_of("\x1b[" + digits + "Az"), (std::vector<std::string>{extended_key(scan::unknown), "z"}));
    // Longer than any answer, whether it ends or not, in one read or in
    // many: noise, dropped whole, and the key after it intact.
    for (const std::string& noise : {"\x1b[" + digits + digits + "A", "\x1b[?" + digits + digits + "c",
                                     "\x1b[" + std::string(100'000, ';') + "~"}) {
        SCOPED_TRACE(noise.size());
        EXPECT_EQ(keys_of(noise + "z"), std::vector<std::string>{"z"});
        KeyDecoder d;
        for (std::size_t at = 0; at < noise.size(); at += 7) d.feed(std::string_view(noise).substr(at, 7), 0);
        d.feed("z", 0);
        EXPECT_EQ(drain(d, 0), std::vector<std::string>{"z"});
        EXPECT_EQ(d.take_reports(), 0);
    }
}

TEST(KeyDecoder, InvalidUtf8BytesStandAlone) {
    EXPECT_EQ(keys_of("\xff" "a"), (std::vector<std::string>{"\xff", "a"}));
    EXPECT_EQ(keys_of("\xc3" "a"), (std::vector<std::string>{"\xc3", "a"}));
}

TEST(KeyDecoder, TheTerminalsAnswersAreCountedAndNeverKeys) {
    // Answers come between keys, split anywhere; a sequence of the same
    // final byte without the '?' stays an unknown key.
    KeyDecoder d;
    d.feed("a\x1b[?62;22cb\x1b[", 0);
    d.feed("?6c\x1b", ms);
    d.feed("[?1;2", 2 * ms);
    EXPECT_EQ(drain(d, 2 * ms), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.take_reports(), 2);
    d.feed("c\x1b[c\x1b[0c", 3 * ms);
    EXPECT_EQ(drain(d, 3 * ms), (std::vector<std::string>{extended_key(scan::unknown), extended_key(scan::unknown)}));
    EXPECT_EQ(d.take_reports(), 1);
    EXPECT_EQ(d.take_reports(), 0);
}

TEST(KeyDecoder, PasteOfTenThousandKeysComesOutWholeAndInOrderWhateverTheReads) {
    // Keys of every kind, as a terminal sends them, and what each must give.
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"a", "a"}, {"7", "7"}, {"\r", "\r"}, {"\x1b[A", extended_key(scan::up)}, {"\x1bOP", extended_key(59)},
        {"\x1b[21~", extended_key(68)}, {"\xc3\xa9", "\x82"}, {"\x1b[1;5D", extended_key(scan::left)},
        {"\x7f", "\b"}, {"\xe2\x82\xac", extended_key(scan::unknown)}};
    std::string bytes;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 10'000; ++i) {
        const auto& [sent, key] = kinds[(i * 7 + i / 3) % kinds.size()];
        bytes += sent;
        expected.push_back(key);
    }
    // Reads of 1 to 1024 bytes, as the terminal hands them over, cutting
    // sequences anywhere; each read comes well within the Escape timeout.
    KeyDecoder d;
    std::vector<std::string> got;
    std::int64_t now = 0;
    for (std::size_t at = 0, n = 1; at < bytes.size(); at += n, n = n * 5 % 1021 + 1) {
        d.feed(std::string_view(bytes).substr(at, n), now);
        for (auto& k : drain(d, now)) got.push_back(std::move(k));
        now += ms;
    }
    EXPECT_FALSE(d.flush_deadline().has_value()) << "a complete paste leaves nothing held";
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "key " << i;
}

TEST(KeyDecoder, SequenceCutForGoodGivesItsBytesThenDecodesWhatFollows) {
    const std::int64_t late = 2 * KeyDecoder::escape_timeout_ns;
    struct Cut {
        const char* name;
        std::string head;  // what arrives first
        std::string tail;  // what arrives after the timeout
        std::vector<std::string> keys;
    };
    const std::vector<Cut> cuts = {
        {"CSI parameters", "\x1b[1", "5~", {"\x1b", "[", "1", "5", "~"}},
        {"after ESC O", "\x1bO", "Pz", {"\x1b", "O", "P", "z"}},
        {"Linux console function key", "\x1b[[", "Az", {"\x1b", "[", "[", "A", "z"}},
        {"three-byte character", "\xe2\x82", "\xac" "a", {"\xe2", "\x82", "\xac", "a"}},
        {"then a whole sequence", "\x1b[", "\x1b[B", {"\x1b", "[", extended_key(scan::down)}},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.name);
        KeyDecoder d;
        d.feed(c.head, 0);
        std::vector<std::string> keys = drain(d, late);
        d.feed(c.tail, late);
        for (auto& k : drain(d, late)) keys.push_back(std::move(k));
        EXPECT_EQ(keys, c.keys);
        EXPECT_FALSE(d.flush_deadline().has_value());
    }
}

TEST(KeyDecoder, InvalidUtf8IsConsumedAndNeverBecomesASteeringKey) {
    const std::string unknown = extended_key(scan::unknown);
    const std::vector<Case> forms = {
        {"surrogate", "\xed\xa0\x80", unknown},
        {"overlong Enter", "\xe0\x80\x8d", unknown},
        {"overlong SPACEBAR", "\xe0\x80\xa0", unknown},
        {"overlong e acute, a code page 437 letter", "\xe0\x83\xa9", unknown},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", unknown},
    };
    for (const auto& c : forms) {
        EXPECT_EQ(keys_of(c.bytes), std::vector<std::string>{c.key}) << c.name;
    }
    // A two-byte overlong form has a lead that no character uses: each byte stands alone.
    EXPECT_EQ(keys_of("\xc0\xa0"), (std::vector<std::string>{"\xc0", "\xa0"}));
    EXPECT_EQ(keys_of("\x80\xbf"), (std::vector<std::string>{"\x80", "\xbf"}));

    // A burst of bytes from 128 to 255: all consumed, none of them the
    // SPACEBAR or Enter, the key after the burst intact.
    std::string burst;
    for (std::size_t i = 0; i < 10'000; ++i) burst += static_cast<char>(0x80 | ((i * 37 + i / 129) & 0x7F));
    const auto keys = keys_of(burst + "z", KeyDecoder::escape_timeout_ns);
    ASSERT_FALSE(keys.empty());
    EXPECT_LE(keys.size(), burst.size() + 1);
    EXPECT_EQ(keys.back(), "z");
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        ASSERT_NE(keys[i], " ") << i;
        ASSERT_NE(keys[i], "\r") << i;
        ASSERT_TRUE(keys[i].size() == 1 || keys[i] == unknown) << i;
    }
}

using dptest::made_up_answer;

// Answers of every kind: the terminals' answers to a request for their
// attributes, and the other answers the program may ask for.
struct AnswerCase {
    std::string name;
    std::string bytes;
    int attribute_reports;  // how many of them answer a request for the attributes
};

std::vector<AnswerCase> every_answer() {
    std::vector<AnswerCase> all;
    for (const auto& a : dptest::terminal_answers()) all.push_back({a.name, a.bytes, 1});
    all.push_back({"secondary attributes", "\x1b[>41;379;0c", 0});
    all.push_back({"a private report of another kind", "\x1b[?1;2x", 0});
    all.push_back({"window size in characters", "\x1b[8;25;80t", 0});
    all.push_back({"window size in pixels", "\x1b[4;400;640t", 0});
    all.push_back({"the longest answer read", made_up_answer(KeyDecoder::max_sequence), 1});
    return all;
}

TEST(KeyDecoder, EveryAnswerIsReadWholeAndIsNeverAKey) {
    ASSERT_EQ(dptest::terminal_answers()[0].bytes.size(), 35u) << "xterm's answer, longer than a key";
    ASSERT_EQ(made_up_answer(64).size(), 64u);
    ASSERT_EQ(made_up_answer(200).size(), 200u);
    for (const auto& a : every_answer()) {
        SCOPED_TRACE(a.name);
        KeyDecoder d;
        d.asked(0);
        d.feed("a" + a.bytes + "b", ms);
        EXPECT_EQ(drain(d, ms), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(d.take_reports(), a.attribute_reports);
        EXPECT_EQ(d.owed(ms), 0);
        EXPECT_FALSE(d.flush_deadline().has_value());
    }
    // One byte longer than the longest answer: noise, dropped whole.
    KeyDecoder d;
    d.asked(0);
    d.feed("a" + made_up_answer(KeyDecoder::max_sequence + 1) + "b", ms);
    EXPECT_EQ(drain(d, ms), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.take_reports(), 0);
}

TEST(KeyDecoder, AnOwedAnswerSplitAnywhereWithLongGapsIsNeverAKey) {
    for (const auto& a : every_answer()) {
        SCOPED_TRACE(a.name);
        // In two pieces, cut at every place, half a second apart.
        for (std::size_t cut = 1; cut < a.bytes.size(); ++cut) {
            KeyDecoder d;
            d.asked(0);
            d.feed("a" + a.bytes.substr(0, cut), ms);
            EXPECT_EQ(drain(d, 500 * ms), std::vector<std::string>{"a"}) << "cut after " << cut;
            EXPECT_FALSE(d.has_key(500 * ms));
            d.feed(a.bytes.substr(cut) + "b", 501 * ms);
            EXPECT_EQ(drain(d, 501 * ms), std::vector<std::string>{"b"}) << "cut after " << cut;
            EXPECT_EQ(d.take_reports(), a.attribute_reports);
        }
        // In up to 40 pieces (byte by byte where it is that short), 80 ms
        // apart, each wait polled to its end.
        KeyDecoder d;
        d.asked(0);
        std::int64_t now = 0;
        const std::size_t piece = (a.bytes.size() + 39) / 40;
        for (std::size_t at = 0; at < a.bytes.size(); at += piece) {
            now += 80 * ms;
            d.feed(a.bytes.substr(at, piece), now);
            EXPECT_EQ(drain(d, now + 79 * ms), std::vector<std::string>{});
        }
        d.feed("b", now + 80 * ms);
        EXPECT_EQ(drain(d, now + 80 * ms), std::vector<std::string>{"b"});
        EXPECT_EQ(d.take_reports(), a.attribute_reports);
        EXPECT_EQ(d.owed(now), 0);
    }
}

TEST(KeyDecoder, ALoneEscIsTheEscapeKeyOnlyWhenNoAnswerIsOwed) {
    const std::int64_t patience = KeyDecoder::answer_patience_ns;
    struct Step {
        std::int64_t at;
        std::string bytes;              // fed at `at`
        std::vector<std::string> keys;  // then polled at `at`
    };
    struct Flow {
        const char* name;
        bool owed;  // a request went out at time 0
        std::vector<Step> steps;
    };
    const std::vector<Flow> flows = {
        {"nothing owed: the Escape key after the usual wait", false,
         {{0, "\x1b", {}}, {KeyDecoder::escape_timeout_ns - 1, "", {}}, {KeyDecoder::escape_timeout_ns, "", {"\x1b"}}}},
        {"owed: the ESC waits for the rest of the answer", true,
         {{10 * ms, "\x1b", {}}, {4000 * ms, "", {}}, {4500 * ms, "[?6c", {}}, {4500 * ms, "x", {"x"}}}},
        {"owed: so does ESC [", true, {{0, "\x1b[", {}}, {3000 * ms, "", {}}, {3000 * ms, "?1;2cx", {"x"}}}},
        {"owed: ESC and another key are the Escape key and that key at once", true,
         {{0, "\x1b", {}}, {1000 * ms, "q", {"\x1b", "q"}}}},
        {"owed but never answered: the Escape key once the answer is given up", true,
         {{1000 * ms, "\x1b", {}}, {patience - 1, "", {}}, {patience, "", {"\x1b"}}}},
        {"an owed answer that stops: dropped at the end of the patience, and its rest", true,
         {{0, "\x1b[?64;1", {}}, {patience, "", {}}, {patience + ms, ";2c", {}}, {patience + ms, "z", {"z"}}}},
        {"nothing owed: the start of an answer is dropped, never keys", false,
         {{0, "\x1b[?6", {}}, {KeyDecoder::escape_timeout_ns, "", {}}, {2 * KeyDecoder::escape_timeout_ns, "4c", {}},
          {2 * KeyDecoder::escape_timeout_ns, "z", {"z"}}}},
    };
    for (const auto& f : flows) {
        SCOPED_TRACE(f.name);
        KeyDecoder d;
        if (f.owed) d.asked(0);
        for (const auto& step : f.steps) {
            d.feed(step.bytes, step.at);
            EXPECT_EQ(drain(d, step.at), step.keys) << "at " << step.at / ms << " ms";
            // A wait for keys ends when held bytes change, never before.
            if (const auto at = d.flush_deadline()) {
                EXPECT_GT(*at, step.at);
            }
        }
    }
    // Forgotten requests are owed no more.
    KeyDecoder d;
    d.asked(0);
    d.forget_requests();
    d.feed("\x1b", 0);
    EXPECT_EQ(drain(d, KeyDecoder::escape_timeout_ns), std::vector<std::string>{"\x1b"});
}

TEST(KeyDecoder, WindowReportsAreAnswersAndTheNewestSizeIsKept) {
    KeyDecoder d;
    EXPECT_FALSE(d.window_report().has_value());
    for (int i = 0; i < 5; ++i) d.asked(0);
    d.feed("\x1b[8;25;80t\x1b[8;50;132t", ms);
    EXPECT_EQ(d.window_report(), (console::WindowReport{50, 132}));
    // Other window reports, and sizes that are none, leave it.
    d.feed("\x1b[4;400;640t\x1b[8;0;80t\x1b[8;25;80;1t", ms);
    EXPECT_EQ(d.window_report(), (console::WindowReport{50, 132}));
    EXPECT_EQ(drain(d, ms), std::vector<std::string>{});
    EXPECT_EQ(d.take_reports(), 0);
    EXPECT_EQ(d.owed(ms), 0);
}

TEST(KeyDecoder, OwedAnswersAreWaitedForAsLongAsTheLinkHasNeeded) {
    struct Link {
        const char* name;
        std::vector<int> round_trips_ms;  // answered before, in turn
        std::int64_t wait;
    };
    const std::int64_t margin = KeyDecoder::answer_margin_ns;
    const std::vector<Link> links = {
        {"never answered yet", {}, KeyDecoder::max_answer_wait_ns},
        {"the slowest of the recent ones, half again and a margin", {100, 400, 50}, 600 * ms + margin},
        {"never more than the longest wait", {100, 1500}, KeyDecoder::max_answer_wait_ns},
        {"a slow one long past no longer counts", {1500, 100, 100, 100, 100, 100, 100, 100, 100}, 150 * ms + margin},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        KeyDecoder d;
        std::int64_t now = 0;
        for (const int trip : link.round_trips_ms) {
            d.asked(now);
            now += trip * ms;
            d.feed("\x1b[?6c", now);
        }
        EXPECT_EQ(d.owed(now), 0);
        d.asked(now);
        EXPECT_EQ(d.answer_wait(now), link.wait);
    }
    // An answer owed for longer than the recent round trips is a slower
    // one: the wait grows with it.
    KeyDecoder late;
    late.asked(0);
    late.feed("\x1b[?6c", 100 * ms);
    late.asked(200 * ms);
    EXPECT_EQ(late.answer_wait(200 * ms), 150 * ms + margin);
    EXPECT_EQ(late.answer_wait(1200 * ms), 1500 * ms + margin);
    // Answers are matched to requests in order; an answer given up on is no
    // longer owed, and one that comes after all is no round trip.
    KeyDecoder d;
    d.asked(0);
    d.asked(100 * ms);
    EXPECT_EQ(d.owed(200 * ms), 2);
    d.feed("\x1b[?6c", 300 * ms);  // 300 ms after the first request
    EXPECT_EQ(d.owed(300 * ms), 1);
    EXPECT_EQ(d.answer_wait(300 * ms), 450 * ms + margin);  // the second is owed for 200 ms so far
    EXPECT_EQ(d.owed(100 * ms + KeyDecoder::answer_patience_ns - 1), 1);
    EXPECT_EQ(d.owed(100 * ms + KeyDecoder::answer_patience_ns), 0);
    d.feed("\x1b[?6c", 100 * ms + KeyDecoder::answer_patience_ns);
    EXPECT_EQ(d.answer_wait(100 * ms + KeyDecoder::answer_patience_ns), 450 * ms + margin);
    d.asked(10'000 * ms);
    d.forget_requests();
    EXPECT_EQ(d.owed(10'000 * ms), 0);
}

}  // namespace

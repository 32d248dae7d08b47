// The page's keyboard events as PC keys: each must be the key the terminal
// gives for the bytes a terminal sends for the same key press, so that the
// scenes behave the same in both; events that are no key give nothing.
#include "console/browser/dom_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/key_decoder.h"

namespace {

using console::DomModifiers;
using console::extended_key;
using console::pc_key_of_dom;

constexpr DomModifiers none{};
constexpr DomModifiers shift{false, false, true};
constexpr DomModifiers ctrl{true, false, false};
constexpr DomModifiers alt{false, true, false};

// The one key the terminal decoder makes of `bytes`.
std::string terminal_key(const std::string& bytes) {
    console::KeyDecoder d;
    d.feed(bytes, 0);
    const std::string key = d.poll(1'000'000'000);  // past the lone-ESC timeout
    EXPECT_TRUE(d.poll(1'000'000'000).empty()) << "more than one key from the bytes";
    return key;
}

TEST(DomKey, GivesTheKeyTheTerminalGivesForTheSameKeyPress) {
    struct Case {
        const char* key;
        DomModifiers mods;
        std::string terminal_bytes;
    };
    const std::vector<Case> cases = {
        {" ", none, " "},
        {"Enter", none, "\r"},
        {"Enter", shift, "\r"},
        {"r", none, "r"},
        {"R", shift, "R"},
        {"q", none, "q"},
        {"Q", shift, "Q"},
        {"1", none, "1"},
        {"~", shift, "~"},
        {"Escape", none, "\x1b"},
        {"Backspace", none, "\x7f"},
        {"Tab", none, "\t"},
        {"Tab", shift, "\x1b[Z"},
        {"ArrowUp", none, "\x1b[A"},
        {"ArrowDown", none, "\x1b[B"},
        {"ArrowRight", none, "\x1b[C"},
        {"ArrowLeft", none, "\x1b[D"},
        {"Home", none, "\x1b[H"},
        {"End", none, "\x1b[F"},
        {"PageUp", none, "\x1b[5~"},
        {"PageDown", none, "\x1b[6~"},
        {"Insert", none, "\x1b[2~"},
        {"Delete", none, "\x1b[3~"},
        {"F1", none, "\x1bOP"},
        {"F4", none, "\x1bOS"},
        {"F5", none, "\x1b[15~"},
        {"F10", none, "\x1b[21~"},
        {"F11", none, "\x1b[23~"},
        {"F12", none, "\x1b[24~"},
        {"Pause", none, "\x1b[57362u"},
        {"s", ctrl, "\x13"},  // Ctrl-S, the freeze
        {"S", DomModifiers{true, false, true}, "\x13"},
        {"\xC3\xA9", none, "\xC3\xA9"},          // é, a code page 437 letter
        {"\xE2\x82\xAC", none, "\xE2\x82\xAC"},  // €, which code page 437 lacks
    };
    for (const auto& c : cases)
        EXPECT_EQ(pc_key_of_dom(c.key, c.mods), terminal_key(c.terminal_bytes)) << c.key;
}

TEST(DomKey, EventsThatAreNoKeyGiveNothing) {
    struct Case {
        const char* key;
        DomModifiers mods;
    };
    const std::vector<Case> cases = {
        {"Shift", shift}, {"Control", ctrl}, {"Alt", alt}, {"Meta", none}, {"CapsLock", none},
        {"Dead", none},   {"Unidentified", none}, {"", none},
        {"F13", none},    {"F0", none},  {"Fx", none},
        {"c", ctrl},      {"r", ctrl},   {"Enter", ctrl},  // the browser's: copy, reload
        {"\xC3", none},   // a cut UTF-8 sequence
    };
    for (const auto& c : cases) EXPECT_EQ(pc_key_of_dom(c.key, c.mods), "") << c.key;
}

TEST(DomKey, AltWithACharacterMatchesNoOrdinaryKey) {
    for (const char* key : {" ", "r", "R", "q"}) {
        const std::string k = pc_key_of_dom(key, alt);
        ASSERT_EQ(k.size(), 2u) << key;
        EXPECT_EQ(k[0], '\0') << key;
    }
}

TEST(DomKey, CharactersBeyondCodePage437AreOneExtendedKey) {
    for (const char* key : {"\xF0\x9F\x98\x80", "\xE2\x82\xAC", "\xD0\x96"}) {  // 😀 € Ж
        EXPECT_EQ(pc_key_of_dom(key, none), extended_key(console::scan::unknown)) << key;
    }
}

}  // namespace

// The UTF-8 decoder: whole characters of every length, the forms that are
// shaped like characters but are none, starts cut short, and bytes that
// start nothing.
#include <gtest/gtest.h>

#include <string>

#include "console/core/utf8.h"

namespace {

using console::Utf8Sequence;
using Kind = Utf8Sequence::Kind;

// Decoding starts at the first byte and takes at most one character, so the "x" after the two
// bytes of e acute leaves the length at 2.
TEST(Utf8, DecodesStrictly) {
    struct Case {
        const char* name;
        std::string bytes;
        Kind kind;
        // Counts the bytes of a valid character and of a disallowed one, which still spans its
        // full shape; incomplete and invalid give 0.
        std::size_t length;
        // Stays 0 unless the kind is valid: E0 83 A9 would work out to 0xE9, but being overlong it
        // yields no character.
        char32_t cp;
    };
    // A literal is split where an "a" follows a hex escape, since "a" is a hex digit and would be
    // read as part of the escape. A plain ASCII byte counts as invalid here, so a caller has to
    // handle it apart from this decoder.
    const Case cases[] = {
        {"two bytes, lowest", "\xc2\x80", Kind::valid, 2, 0x80},
        {"two bytes, e acute", "\xc3\xa9" "x", Kind::valid, 2, 0xE9},
        {"three bytes, lowest", "\xe0\xa0\x80", Kind::valid, 3, 0x800},
        {"three bytes, box corner", "\xe2\x95\x94", Kind::valid, 3, 0x2554},
        {"last before the surrogates", "\xed\x9f\xbf", Kind::valid, 3, 0xD7FF},
        {"four bytes, lowest", "\xf0\x90\x80\x80", Kind::valid, 4, 0x10000},
        {"four bytes, highest", "\xf4\x8f\xbf\xbf", Kind::valid, 4, 0x10FFFF},
        {"overlong three bytes", "\xe0\x80\x8d", Kind::disallowed, 3, 0},
        {"overlong e acute", "\xe0\x83\xa9", Kind::disallowed, 3, 0},
        {"surrogate", "\xed\xa0\x80", Kind::disallowed, 3, 0},
        {"overlong four bytes", "\xf0\x8f\xbf\xbf", Kind::disallowed, 4, 0},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", Kind::disallowed, 4, 0},
        {"cut after the lead", "\xe2", Kind::incomplete, 0, 0},
        {"cut after two of four", "\xf0\x9f", Kind::incomplete, 0, 0},
        {"a lead no character uses", "\xc0\xa0", Kind::invalid, 0, 0},
        {"above F4", "\xf5\x80\x80\x80", Kind::invalid, 0, 0},
        {"a lone continuation byte", "\x80", Kind::invalid, 0, 0},
        {"a plain byte", "a", Kind::invalid, 0, 0},
        {"second byte not a continuation", "\xc3" "a", Kind::invalid, 0, 0},
        {"third byte not a continuation", "\xe2\x82" "a", Kind::invalid, 0, 0},
    };
    for (const auto& c : cases) {
        const Utf8Sequence seq = console::decode_utf8(c.bytes);
        EXPECT_EQ(seq.kind, c.kind) << c.name;
        EXPECT_EQ(seq.length, c.length) << c.name;
        EXPECT_EQ(seq.cp, c.cp) << c.name;
    }
}

}  // namespace

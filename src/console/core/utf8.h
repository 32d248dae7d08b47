// The one UTF-8 decoder: strict (no overlong forms, no surrogates, nothing
// above U+10FFFF), since what it reads comes from outside (the keyboard's
// bytes, the bytes written into a recording).
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

struct Utf8Sequence {
    enum class Kind {
        valid,       // a whole character: `length` bytes, code point `cp`
        disallowed,  // `length` bytes shaped as a character, but an overlong
                     // form, a surrogate or above U+10FFFF: no character
        incomplete,  // a start that the bytes end before finishing
        invalid,     // the first byte starts nothing of the shape here
    };
    Kind kind = Kind::invalid;
    std::size_t length = 0;
    char32_t cp = 0;
};

// Decodes the character of two to four bytes at the front of `bytes` (a
// byte below 0x80 is no multi-byte start and comes back invalid).
Utf8Sequence decode_utf8(std::string_view bytes);

}  // namespace console

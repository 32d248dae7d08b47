// Code page 437: the Unicode code point of each of the 256 screen characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace console {

// Unicode code point shown for a code page 437 character. Code 0 shows as a
// blank; codes 1 to 31 and 127 are the PC's glyphs, never controls.
char32_t cp437_to_unicode(std::uint8_t ch);

// Code page 437 character (128 to 255) of a typed non-ASCII code point,
// if it has one.
std::optional<std::uint8_t> cp437_typed(char32_t cp);

// Appends the UTF-8 encoding of a code point.
void append_utf8(std::string& out, char32_t cp);

}  // namespace console

// One cell of the PC text screen: a code page 437 character and its
// attribute byte (bit 7 blink, bits 6-4 background 0-7, bits 3-0 foreground).
#pragma once

#include <cstdint>

namespace console {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Attribute byte of a console colour pair: foreground 16 to 31 blinks,
// background 8 to 15 shows modulo 8.
constexpr std::uint8_t make_attribute(int fg, int bg) {
    return static_cast<std::uint8_t>(((fg & 16) ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}
constexpr int attribute_fg(std::uint8_t attr) { return attr & 15; }
constexpr int attribute_bg(std::uint8_t attr) { return (attr >> 4) & 7; }
constexpr bool attribute_blink(std::uint8_t attr) { return (attr & 0x80) != 0; }

// A saved cell word: character in the low byte, attribute in the high byte.
constexpr std::uint16_t cell_word(Cell c) {
    return static_cast<std::uint16_t>(c.ch | (c.attr << 8));
}
constexpr Cell word_cell(std::uint16_t w) {
    return Cell{static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8)};
}

}  // namespace console

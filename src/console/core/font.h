// The PC's character set as pixels: the 8 x 16 bitmap of each code page 437
// character (GNU Unifont's glyphs, the same the page draws).
#pragma once

#include <array>
#include <cstdint>

namespace console {

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;

// 16 row bytes a character, in character order; bit 7 is the leftmost pixel.
extern const std::array<std::uint8_t, 256 * glyph_height> cp437_glyphs;

// Pixel row y (0 to 15) of a character's glyph.
inline std::uint8_t glyph_row(std::uint8_t ch, int y) { return cp437_glyphs[ch * glyph_height + y]; }

}  // namespace console

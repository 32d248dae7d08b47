// A still PNG of one screen: 4-bit palette pixels (the 16 colours), in a
// zlib stream of stored deflate blocks with its Adler-32, each chunk with
// its CRC-32. Blinking characters and the cursor are drawn shown.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/core/pixels.h"
#include "console/core/screen.h"

namespace exporter {

// The PNG file of a picture of palette indices (0 to 15).
std::vector<std::uint8_t> png_bytes(const console::PixelScreen& picture);
// The PNG file of a screen at a scale.
std::vector<std::uint8_t> png_of(const console::Screen& screen, int scale);

// The checksums, for the tests.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

}  // namespace exporter

/*
 * Builds a PNG in memory without a compression library. png_bytes packs the palette indices into
 * rows, wraps them in a zlib stream of uncompressed blocks and passes every section through chunk,
 * which adds the length and the CRC. png_of first draws a screen in the default blink phase and
 * hands the picture over.
 */
#include "export/png_export.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/core/pc.h"

namespace exporter {
namespace {

// One entry for each byte value, worked out bit by bit with the reversed CRC-32 polynomial, so
// that crc32 can take a whole byte at a step.
std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Most significant byte first, as PNG and the zlib trailer want it: 13 becomes 0, 0, 0, 13.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, std::string_view kind, std::span<const std::uint8_t> body) {
    put32(out, static_cast<std::uint32_t>(body.size()));
    // Taken after the length is written, because the CRC covers the chunk's kind and body but not
    // its length.
    const std::size_t start = out.size();
    out.insert(out.end(), kind.begin(), kind.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(std::span(out).subspan(start)));
}

// A zlib stream holding `data` in stored deflate blocks.
std::vector<std::uint8_t> stored_zlib(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    // The length field of a stored block has 16 bits, so 65535 is the most one block can hold;
    // 70000 bytes become blocks of 65535 and 4465.
    constexpr std::size_t block = 65535;
    std::size_t at = 0;
    // The body runs at least once, so that empty data still gets the final block a deflate stream
    // must end with.
    do {
        const std::size_t n = std::min(block, data.size() - at);
        const bool last = at + n == data.size();
        // The lowest bit marks the last block and the two above it, both 0, mean stored. The
        // length follows, low byte first, and then its complement.
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n & 0xFF));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        out.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < data.size());
    put32(out, adler32(data));
    return out;
}

}  // namespace

// The inversion on the way in undoes the one on the way out, so passing an earlier result as `crc`
// continues the checksum over further bytes.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    static const auto table = make_crc_table();
    crc = ~crc;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t x : bytes) {
        a = (a + x) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> png_bytes(const console::PixelScreen& picture) {
    const int w = picture.width(), h = picture.height();
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(w));
    put32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {4, 3, 0, 0, 0});  // 4 bits a pixel, palette, deflate, no filter, no interlace
    chunk(out, "IHDR", header);
    std::vector<std::uint8_t> palette;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = console::vga_rgb(i);
        palette.insert(palette.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                       static_cast<std::uint8_t>(rgb)});
    }
    chunk(out, "PLTE", palette);
    std::vector<std::uint8_t> rows;
    rows.reserve(static_cast<std::size_t>(h) * (1 + (w + 1) / 2));
    for (int y = 0; y < h; ++y) {
        rows.push_back(0);  // filter: none
        // Two pixels share a byte, the left one in the high half: colours 3 and 10 give 0x3A. With
        // an odd width the last low half is 0.
        for (int x = 0; x < w; x += 2)
            rows.push_back(static_cast<std::uint8_t>(picture.at(x, y) << 4 | (x + 1 < w ? picture.at(x + 1, y) : 0)));
    }
    chunk(out, "IDAT", stored_zlib(rows));
    chunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> png_of(const console::Screen& screen, int scale) {
    console::PixelScreen picture(scale);
    picture.draw(screen, console::BlinkPhase{});
    return png_bytes(picture);
}

}  // namespace exporter

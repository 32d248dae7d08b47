/*
 * Builds and recognises extended keys and looks up palette colours.
 */
#include "console/core/pc.h"

#include <array>

namespace console {

std::string extended_key(std::uint8_t scan_code) {
    std::string key(1, '\0');
    key += static_cast<char>(scan_code);
    return key;
}

bool is_freeze_key(std::string_view key) {
    // Pause is NUL then 45h, so a plain "E", also 45h, does not match.
    return (key.size() == 1 && key[0] == ctrl_s) || key == extended_key(scan::pause);
}

namespace {
constexpr std::array<std::uint32_t, 16> vga_palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
}  // namespace

// The mask bounds the index: 17 reads entry 1.
std::uint32_t vga_rgb(int pc_color) { return vga_palette[pc_color & 15]; }

}  // namespace console

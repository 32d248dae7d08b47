// The PC's own vocabulary, shared by every backend: the scan codes of the
// extended keys, the keys that freeze the demonstration, and the VGA's
// 16-colour palette. Attributes (colour bytes) are in cell.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// PC scan codes of the extended keys a terminal can send.
namespace scan {
inline constexpr std::uint8_t unknown = 0;  // a sequence this decoder does not know
inline constexpr std::uint8_t ctrl_at = 3;  // ctrl-@ (ctrl-space), which sends NUL
inline constexpr std::uint8_t shift_tab = 15;
inline constexpr std::uint8_t f1 = 59;      // F1 to F10 are 59 to 68
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t page_up = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t page_down = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
// Pause/Break. The PC's BIOS never passed it on (it paused the machine
// itself); here it is a key of its own, the make code the keyboard sends
// after its E1 1D prefix.
inline constexpr std::uint8_t pause = 0x45;
}  // namespace scan

// Scan code of function key n (1 to 12).
constexpr std::uint8_t function_key_scan(int n) {
    return n <= 10 ? static_cast<std::uint8_t>(scan::f1 + n - 1) : static_cast<std::uint8_t>(scan::f11 + n - 11);
}

// The two-character form of an extended key: code 0, then the scan code.
std::string extended_key(std::uint8_t scan_code);

// Ctrl-S, the Unix terminal's stop key (it reaches the program with flow
// control off).
inline constexpr char ctrl_s = '\x13';
// Whether a key freezes the demonstration at once: Pause/Break or Ctrl-S.
bool is_freeze_key(std::string_view key);

// 24-bit colour (0xRRGGBB) of a PC palette entry (0 to 15) on the VGA.
std::uint32_t vga_rgb(int pc_color);

}  // namespace console

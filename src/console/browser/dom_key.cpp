#include "console/browser/dom_key.h"

#include <cstdint>

#include "console/core/cp437.h"
#include "console/core/pc.h"
#include "console/core/utf8.h"

namespace console {
namespace {

struct NamedKey {
    std::string_view name;
    char ch;               // ordinary key, or 0 for an extended one
    std::uint8_t scan;
};

constexpr NamedKey named_keys[] = {
    {"Enter", '\r', 0},      {"Escape", '\x1b', 0},   {"Backspace", '\b', 0},
    {"Tab", '\t', 0},        {"ArrowUp", 0, scan::up}, {"ArrowDown", 0, scan::down},
    {"ArrowLeft", 0, scan::left}, {"ArrowRight", 0, scan::right},
    {"Home", 0, scan::home}, {"End", 0, scan::end},   {"PageUp", 0, scan::page_up},
    {"PageDown", 0, scan::page_down}, {"Insert", 0, scan::insert}, {"Delete", 0, scan::del},
    {"Pause", 0, scan::pause},
};

// The code point of a key name that is one character, or 0.
char32_t single_code_point(std::string_view key) {
    if (key.size() == 1) return static_cast<unsigned char>(key[0]) < 0x80 ? static_cast<unsigned char>(key[0]) : 0;
    const Utf8Sequence seq = decode_utf8(key);
    return seq.kind == Utf8Sequence::Kind::valid && seq.length == key.size() ? seq.cp : 0;
}

// Function key number of "F1" to "F12", or 0.
int function_key_number(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

}  // namespace

std::string pc_key_of_dom(std::string_view key, DomModifiers mods) {
    if (mods.ctrl) return !mods.alt && (key == "s" || key == "S") ? std::string(1, ctrl_s) : std::string();
    if (const int n = function_key_number(key)) return extended_key(function_key_scan(n));
    for (const auto& k : named_keys) {
        if (k.name != key) continue;
        if (k.name == "Tab" && mods.shift) return extended_key(scan::shift_tab);
        return k.ch ? std::string(1, k.ch) : extended_key(k.scan);
    }
    const char32_t cp = single_code_point(key);
    if (cp == 0) return {};  // "Shift", "Dead", "Unidentified" and other names
    // Alt with a character is an extended key on the PC, matching no
    // ordinary key.
    if (mods.alt) return extended_key(scan::unknown);
    if (cp >= 0x20 && cp < 0x7F) return std::string(1, static_cast<char>(cp));
    if (auto ch = cp437_typed(cp)) return std::string(1, static_cast<char>(*ch));
    return extended_key(scan::unknown);
}

}  // namespace console

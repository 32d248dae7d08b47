// The keyboard decoder: bytes read from a terminal in, PC keys out. An
// ordinary key is one character (Enter 13, the SPACEBAR 32), an extended key
// is character 0 and its PC scan code. It holds a sequence split across reads
// until the rest arrives, and turns a lone ESC into the Escape key once no
// further byte has come for a short while. It is given the time instead of
// reading a clock, so every rule is a plain unit test.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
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

class KeyDecoder {
public:
    // How long a lone ESC waits for the rest of a sequence before it counts
    // as the Escape key.
    static constexpr std::int64_t escape_timeout_ns = 50'000'000;

    // Takes bytes read at time now_ns and decodes every key they complete.
    void feed(std::string_view bytes, std::int64_t now_ns);
    // Takes the next decoded key, or "" when none waits; a held ESC whose
    // timeout has passed at now_ns becomes a key first.
    std::string poll(std::int64_t now_ns);
    // Whether poll(now_ns) would give a key.
    bool has_key(std::int64_t now_ns) const;
    // Time at which held bytes turn into keys, when bytes are held.
    std::optional<std::int64_t> flush_deadline() const;
    // How many answers to a request for the terminal's attributes ("ESC [ ?
    // ... c") came since the last call. They are answers, never keys.
    int take_reports();

private:
    // Decodes complete keys from the front of pending_; with `flush`, an
    // incomplete sequence is given up: its ESC becomes a key of its own.
    void decode(bool flush);
    void flush_if_due(std::int64_t now_ns);

    std::string pending_;            // bytes of a key not yet complete
    std::int64_t pending_since_ = 0; // when the last of them arrived
    std::deque<std::string> keys_;
    int reports_ = 0;
};

}  // namespace console

/*
 * Turns the text of a key script into a console::KeyScript, or into an error text at the first bad
 * item. parse_key_script cuts the text at commas, splits each item into tick and key, has
 * key_of_name translate the key, and adds the keys to the script once they are sorted by tick.
 */
#include "app/key_script_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/printable.h"
#include "console/core/pc.h"

namespace app {
namespace {

// One of `ch` and `scan` is 0 in each row; key_of_name takes a nonzero `ch` as an ordinary key and
// otherwise builds an extended key from `scan`.
struct NamedKey {
    std::string_view name;
    std::uint8_t ch;    // ordinary key, or 0 for an extended one
    std::uint8_t scan;  // scan code of an extended key
};

constexpr std::array<NamedKey, 16> named_keys = {{
    {"SPACE", ' ', 0},
    {"ENTER", '\r', 0},
    {"ESC", 27, 0},
    {"COMMA", ',', 0},
    {"UP", 0, console::scan::up},
    {"DOWN", 0, console::scan::down},
    {"LEFT", 0, console::scan::left},
    {"RIGHT", 0, console::scan::right},
    {"HOME", 0, console::scan::home},
    {"END", 0, console::scan::end},
    {"PGUP", 0, console::scan::page_up},
    {"PGDN", 0, console::scan::page_down},
    {"INS", 0, console::scan::insert},
    {"DEL", 0, console::scan::del},
    {"PAUSE", 0, console::scan::pause},
    {"CTRL-S", console::ctrl_s, 0},
}};

// The latest tick a key may be due at: 2^31 - 1 ticks is more than three
// years at 18.2 ticks a second, and leaves every later sum of ticks far from
// overflowing.
constexpr std::int64_t max_key_tick = 2'147'483'647;

// Upper-case copy of a name, so that names are matched regardless of case.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

std::optional<std::string> key_of_name(std::string_view name) {
    // A single character stands for itself with its case kept, so "r" and "R" are different keys
    // and "F" is the letter. The comma is refused because it separates items; COMMA names it
    // instead.
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(name[0]);
        if (c < 32 || c > 126 || c == ',') return std::nullopt;
        return std::string(name);
    }
    const std::string key = upper(name);
    for (const auto& k : named_keys) {
        if (k.name != key) continue;
        if (k.ch != 0) return std::string(1, static_cast<char>(k.ch));
        return console::extended_key(k.scan);
    }
    if (key.size() >= 2 && key[0] == 'F') {
        int n = 0;
        const auto [end, ec] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
        // The whole rest of the name must be a number from 1 to 12: "F10" passes, while "F1X"
        // stops short of the end, "F13" is out of range and "F01" is refused for its leading zero.
        if (ec == std::errc() && end == key.data() + key.size() && n >= 1 && n <= 12 && key[1] != '0')
            return console::extended_key(console::function_key_scan(n));
    }
    return std::nullopt;
}

KeyScriptResult parse_key_script(std::string_view text) {
    KeyScriptResult result;
    std::vector<std::pair<std::int64_t, std::string>> keys;
    std::size_t start = 0;
    // `start` may equal the size, so a trailing comma leaves an empty item that is reported as
    // bad: in "0:R," the second item starts at 4, the size. After the last item `start` is one
    // past the size and the loop ends. An empty text gives an empty script.
    while (start <= text.size() && !text.empty()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view item = text.substr(start, comma - start);
        const std::string shown = quoted(item);
        // The first colon divides the item, so "5::" presses the colon key at tick 5.
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon + 1 == item.size()) {
            result.error = "bad key script item " + shown + " (expected TICK:KEY)";
            return result;
        }
        const std::string_view tick_text = item.substr(0, colon);
        std::int64_t tick = 0;
        const auto [end, ec] = std::from_chars(tick_text.data(), tick_text.data() + tick_text.size(), tick);
        // from_chars stops at the first character it can't use, so the end test refuses "12x"; a
        // number too large for 64 bits comes back in `ec`.
        if (ec != std::errc() || end != tick_text.data() + tick_text.size() || tick < 0 || tick > max_key_tick) {
            result.error = "bad tick in key script item " + shown + " (expected a whole number from 0 to " +
                           std::to_string(max_key_tick) + ")";
            return result;
        }
        const auto key = key_of_name(item.substr(colon + 1));
        if (!key) {
            result.error = "unknown key in key script item " + shown;
            return result;
        }
        keys.emplace_back(tick, *key);
        start = comma + 1;
    }
    // Items may be written in any order: "10:a,5:b,10:c" becomes b, a, c. A plain sort could swap
    // a and c, which share a tick.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [tick, key] : keys) result.script.add(tick, std::move(key));
    return result;
}

}  // namespace app

#include "console/terminal/key_decoder.h"

#include <array>

#include "console/core/cp437.h"
#include "console/core/utf8.h"

namespace console {
namespace {

constexpr char esc = '\x1b';
// Longest escape sequence taken apart; anything longer is consumed as an
// unknown key so that a stream of garbage cannot grow the buffer.
constexpr std::size_t max_sequence = 32;

// One decoded key and the bytes it took; length 0 means "incomplete". An
// answer of the terminal takes its bytes and gives no key.
struct Decoded {
    std::size_t length = 0;
    std::string key;
    bool report = false;
};

std::string plain(char c) { return std::string(1, c); }

// Key of the CSI sequence "ESC [ n ~" (VT220 editing and function keys).
std::string tilde_key(int n) {
    switch (n) {
        case 1: case 7: return extended_key(scan::home);
        case 2: return extended_key(scan::insert);
        case 3: return extended_key(scan::del);
        case 4: case 8: return extended_key(scan::end);
        case 5: return extended_key(scan::page_up);
        case 6: return extended_key(scan::page_down);
        case 11: case 12: case 13: case 14: case 15: return extended_key(function_key_scan(n - 10));
        case 17: case 18: case 19: case 20: case 21: return extended_key(function_key_scan(n - 11));
        case 23: case 24: return extended_key(function_key_scan(n - 12));
        default: return extended_key(scan::unknown);
    }
}

// Key named by the final byte of a CSI or SS3 sequence (cursor keys, home,
// end and F1 to F4), or the unknown key.
std::string final_key(char final_byte) {
    switch (final_byte) {
        case 'A': return extended_key(scan::up);
        case 'B': return extended_key(scan::down);
        case 'C': return extended_key(scan::right);
        case 'D': return extended_key(scan::left);
        case 'H': return extended_key(scan::home);
        case 'F': return extended_key(scan::end);
        case 'P': return extended_key(function_key_scan(1));
        case 'Q': return extended_key(function_key_scan(2));
        case 'R': return extended_key(function_key_scan(3));
        case 'S': return extended_key(function_key_scan(4));
        case 'Z': return extended_key(scan::shift_tab);
        default: return extended_key(scan::unknown);
    }
}

// Leading decimal number of a parameter string (0 when there is none).
int first_parameter(std::string_view params) {
    int n = 0;
    for (char c : params) {
        if (c < '0' || c > '9') break;
        if (n < 1'000'000) n = n * 10 + (c - '0');
    }
    return n;
}

// Pre: bytes[0..start) is "ESC [" or "ESC O". Reads parameter and
// intermediate bytes up to the final byte and names the key.
Decoded control_sequence(std::string_view bytes, std::size_t start, bool csi) {
    std::size_t i = start;
    while (i < bytes.size() && i < max_sequence) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x20 && b <= 0x3F) {
            ++i;
            continue;
        }
        if (b >= 0x40 && b <= 0x7E) {
            std::string_view params = bytes.substr(start, i - start);
            const char final_byte = static_cast<char>(b);
            if (csi && final_byte == '~') return {i + 1, tilde_key(first_parameter(params))};
            // The terminal's attributes: an answer, not a key.
            if (csi && final_byte == 'c' && !params.empty() && params[0] == '?') return {i + 1, {}, true};
            // Pause in the keyboard protocol that numbers every key (CSI 57362 u).
            if (csi && final_byte == 'u' && first_parameter(params) == 57362)
                return {i + 1, extended_key(scan::pause)};
            if (!csi && final_byte == 'M') return {i + 1, plain('\r')};  // keypad Enter
            return {i + 1, final_key(final_byte)};
        }
        // A byte that cannot belong to the sequence ends it, unknown.
        return {i, extended_key(scan::unknown)};
    }
    if (i >= max_sequence) return {i, extended_key(scan::unknown)};
    return {};
}

// A character of two to four bytes in UTF-8. A byte that starts nothing of
// the shape is taken alone as an 8-bit character; a disallowed form (an
// overlong Enter, say) is consumed whole as an unknown key, never as the
// character it spells.
Decoded utf8_character(std::string_view bytes) {
    using Kind = Utf8Sequence::Kind;
    const Utf8Sequence seq = decode_utf8(bytes);
    switch (seq.kind) {
        case Kind::incomplete: return {};
        case Kind::invalid: return {1, plain(bytes[0])};
        case Kind::disallowed: return {seq.length, extended_key(scan::unknown)};
        case Kind::valid: break;
    }
    if (auto ch = cp437_typed(seq.cp)) return {seq.length, plain(static_cast<char>(*ch))};
    return {seq.length, extended_key(scan::unknown)};
}

// The key at the front of bytes (not empty), or length 0 if incomplete.
Decoded decode_one(std::string_view bytes) {
    const char b = bytes[0];
    if (b == esc) {
        if (bytes.size() < 2) return {};
        if (bytes[1] == '[') {
            if (bytes.size() < 3) return {};
            if (bytes[2] == '[') {  // Linux console F1 to F5: ESC [ [ A to E
                if (bytes.size() < 4) return {};
                const char f = bytes[3];
                if (f >= 'A' && f <= 'E') return {4, extended_key(function_key_scan(f - 'A' + 1))};
                return {4, extended_key(scan::unknown)};
            }
            return control_sequence(bytes, 2, true);
        }
        if (bytes[1] == 'O') {
            if (bytes.size() < 3) return {};
            return control_sequence(bytes, 2, false);
        }
        return {1, plain(esc)};  // ESC before anything else is the Escape key
    }
    if (b == '\r' || b == '\n') return {1, plain('\r')};
    if (b == '\x7f') return {1, plain('\b')};  // DEL from the backspace key
    // A lone code 0 would read as the start of an extended key: NUL is the
    // ctrl-@ key and comes out as the PC gives it, 0 and scan code 3.
    if (b == '\0') return {1, extended_key(scan::ctrl_at)};
    if (static_cast<unsigned char>(b) < 0x80) return {1, plain(b)};
    return utf8_character(bytes);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ns) {
    if (bytes.empty()) return;
    pending_.append(bytes);
    pending_since_ = now_ns;
    decode(false);
}

void KeyDecoder::decode(bool flush) {
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        Decoded d = decode_one(std::string_view(pending_).substr(pos));
        if (d.length == 0) {
            if (!flush) break;
            d = {1, plain(pending_[pos])};  // give up: the first byte stands alone
        }
        if (d.report) ++reports_;
        else keys_.push_back(std::move(d.key));
        pos += d.length;
    }
    pending_.erase(0, pos);
}

void KeyDecoder::flush_if_due(std::int64_t now_ns) {
    if (!pending_.empty() && now_ns - pending_since_ >= escape_timeout_ns) decode(true);
}

std::string KeyDecoder::poll(std::int64_t now_ns) {
    if (keys_.empty()) flush_if_due(now_ns);
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

bool KeyDecoder::has_key(std::int64_t now_ns) const {
    return !keys_.empty() || (!pending_.empty() && now_ns - pending_since_ >= escape_timeout_ns);
}

std::optional<std::int64_t> KeyDecoder::flush_deadline() const {
    if (pending_.empty()) return std::nullopt;
    return pending_since_ + escape_timeout_ns;
}

int KeyDecoder::take_reports() {
    const int n = reports_;
    reports_ = 0;
    return n;
}

}  // namespace console

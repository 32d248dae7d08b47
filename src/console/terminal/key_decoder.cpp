#include "console/terminal/key_decoder.h"

#include <algorithm>

#include "console/core/cp437.h"
#include "console/core/utf8.h"

namespace console {
namespace {

constexpr char esc = '\x1b';
// A complete sequence longer than this is no key a keyboard sends: the
// unknown key, unless it is an answer.
constexpr std::size_t max_key_sequence = 32;
// Requests owed at most: more than one at a time is already rare.
constexpr std::size_t max_owed = 64;

// What a sequence at the front of the bytes is.
enum class Role {
    key,         // a key (possibly the unknown key)
    attributes,  // the answer to a request for the terminal's attributes
    report,      // another answer (a window report, a private report)
    noise,       // bytes to drop: an answer cut short, a sequence too long
};

// What an incomplete sequence may turn out to be.
enum class Held {
    other,         // a key (SS3, a Linux console function key, UTF-8)
    maybe_answer,  // ESC, "ESC [" and CSI parameters: a key or an answer
    answer,        // a CSI with a private marker: only ever an answer
};

// One decoded key or answer and the bytes it took; length 0 means
// "incomplete", and `held` says what it may become.
struct Decoded {
    std::size_t length = 0;
    std::string key;
    Role role = Role::key;
    Held held = Held::other;
    std::optional<WindowReport> window = std::nullopt;  // a window size report
    bool goes_on = false;                // noise whose further bytes are dropped as they come
};

bool is_parameter_byte(unsigned char b) { return b >= 0x20 && b <= 0x3F; }  // with intermediates
bool is_final_byte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
// '<', '=', '>' and '?' first among the parameters mark a private sequence,
// which keyboards never send.
bool is_private_marker(char c) { return c >= '<' && c <= '?'; }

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

// The window size of a report's parameters "8 ; rows ; cols", if they are that.
std::optional<WindowReport> window_size(std::string_view params) {
    int values[3] = {};
    int count = 0;
    for (char c : params) {
        if (c == ';') {
            if (++count == 3) return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            int& v = values[count];
            if (v < 1'000'000) v = v * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (count != 2 || values[0] != 8 || values[1] <= 0 || values[2] <= 0) return std::nullopt;
    return WindowReport{values[1], values[2]};
}

// A complete sequence of `length` bytes: its parameter and intermediate
// bytes, its final byte, whether it is CSI (else SS3).
Decoded complete_sequence(std::string_view params, char final_byte, std::size_t length, bool csi) {
    if (csi && !params.empty() && is_private_marker(params[0]))
        return {length, {}, params[0] == '?' && final_byte == 'c' ? Role::attributes : Role::report};
    if (csi && final_byte == 't') return {length, {}, Role::report, Held::other, window_size(params)};
    if (length > max_key_sequence) return {length, extended_key(scan::unknown)};
    if (csi && final_byte == '~') return {length, tilde_key(first_parameter(params))};
    // Pause in the keyboard protocol that numbers every key (CSI 57362 u).
    if (csi && final_byte == 'u' && first_parameter(params) == 57362) return {length, extended_key(scan::pause)};
    if (!csi && final_byte == 'M') return {length, plain('\r')};  // keypad Enter
    return {length, final_key(final_byte)};
}

// Pre: bytes[0..start) is "ESC [" or "ESC O", and more follows. Reads
// parameter and intermediate bytes up to the final byte and names the key
// or the answer.
Decoded control_sequence(std::string_view bytes, std::size_t start, bool csi) {
    const bool marked = csi && is_private_marker(bytes[start]);
    std::size_t i = start;
    for (; i < bytes.size() && i < KeyDecoder::max_sequence; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (is_parameter_byte(b)) continue;
        if (is_final_byte(b)) return complete_sequence(bytes.substr(start, i - start), static_cast<char>(b), i + 1, csi);
        // A byte that cannot belong to the sequence ends it: an unknown
        // key, or, of an answer, noise.
        if (marked) return {i, {}, Role::noise};
        return {i, extended_key(scan::unknown)};
    }
    // Longer than any answer: noise, and so is the rest of it.
    if (i >= KeyDecoder::max_sequence) return {i, {}, Role::noise, Held::other, std::nullopt, true};
    return {0, {}, Role::key, !csi ? Held::other : marked ? Held::answer : Held::maybe_answer};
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

// The key or answer at the front of bytes (not empty), or length 0 if
// incomplete.
Decoded decode_one(std::string_view bytes) {
    const char b = bytes[0];
    if (b == esc) {
        if (bytes.size() < 2) return {0, {}, Role::key, Held::maybe_answer};
        if (bytes[1] == '[') {
            if (bytes.size() < 3) return {0, {}, Role::key, Held::maybe_answer};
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
    decode(now_ns, false);
}

void KeyDecoder::decode(std::int64_t now_ns, bool due) {
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        if (discarding_) {
            const auto b = static_cast<unsigned char>(pending_[pos]);
            if (is_parameter_byte(b)) {
                ++pos;
                continue;
            }
            discarding_ = false;
            if (is_final_byte(b)) {  // the end of the noise
                ++pos;
                continue;
            }
        }
        Decoded d = decode_one(std::string_view(pending_).substr(pos));
        if (d.length == 0) {
            if (!due) break;
            // The rest of an owed answer may still come, however late.
            if (d.held != Held::other && owed(now_ns) > 0) break;
            if (d.held == Held::answer) {  // an answer cut short: dropped, and its rest when it comes
                discarding_ = true;
                pos = pending_.size();
                break;
            }
            d = {1, plain(pending_[pos])};  // give up: the first byte stands alone
        }
        pos += d.length;
        discarding_ = d.goes_on;
        if (d.window) window_ = d.window;
        switch (d.role) {
            case Role::key: keys_.push_back(std::move(d.key)); break;
            case Role::attributes: ++reports_; answered(now_ns); break;
            case Role::report: answered(now_ns); break;
            case Role::noise: break;
        }
    }
    pending_.erase(0, pos);
}

std::optional<std::int64_t> KeyDecoder::flush_deadline() const {
    if (pending_.empty()) return std::nullopt;
    std::int64_t at = pending_since_ + escape_timeout_ns;
    // What may begin an owed answer waits until the answer is no longer owed.
    if (!owed_.empty() && answer_begun()) at = std::max(at, owed_.back() + answer_patience_ns);
    return at;
}

void KeyDecoder::flush_if_due(std::int64_t now_ns) {
    const auto at = flush_deadline();
    if (at && now_ns >= *at) decode(now_ns, true);
}

std::string KeyDecoder::poll(std::int64_t now_ns) {
    flush_if_due(now_ns);
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

bool KeyDecoder::has_key(std::int64_t now_ns) {
    flush_if_due(now_ns);
    return !keys_.empty();
}

int KeyDecoder::take_reports() {
    const int n = reports_;
    reports_ = 0;
    return n;
}

void KeyDecoder::asked(std::int64_t now_ns) {
    while (!owed_.empty() && owed_.front() + answer_patience_ns <= now_ns) owed_.pop_front();
    owed_.push_back(now_ns);
    if (owed_.size() > max_owed) owed_.pop_front();
}

void KeyDecoder::answered(std::int64_t now_ns) {
    while (!owed_.empty() && owed_.front() + answer_patience_ns <= now_ns) owed_.pop_front();
    if (owed_.empty()) return;  // an answer to a request given up on
    round_trips_.push_back(now_ns - owed_.front());
    owed_.pop_front();
    if (round_trips_.size() > recent_round_trips) round_trips_.pop_front();
}

int KeyDecoder::owed(std::int64_t now_ns) const {
    int n = 0;
    for (auto it = owed_.rbegin(); it != owed_.rend() && *it + answer_patience_ns > now_ns; ++it) ++n;
    return n;
}

bool KeyDecoder::answer_begun() const { return !pending_.empty() && decode_one(pending_).held != Held::other; }

std::int64_t KeyDecoder::answer_wait(std::int64_t now_ns) const {
    if (round_trips_.empty()) return max_answer_wait_ns;
    std::int64_t slowest = *std::max_element(round_trips_.begin(), round_trips_.end());
    // An answer owed for longer than that is a slower one still: the link
    // is slower now than it was.
    if (const int n = owed(now_ns); n > 0)
        slowest = std::max(slowest, now_ns - owed_[owed_.size() - static_cast<std::size_t>(n)]);
    return std::min(max_answer_wait_ns, slowest + slowest / 2 + answer_margin_ns);
}

}  // namespace console

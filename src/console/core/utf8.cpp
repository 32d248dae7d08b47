// The strict UTF-8 decoder.
#include "console/core/utf8.h"

namespace console {

// The lead byte fixes the length n and the second byte's bounds; each continuation byte then adds
// six bits. Malformed or cut-off input reports length 0, a well-formed but forbidden sequence its
// full n.
Utf8Sequence decode_utf8(std::string_view bytes) {
    using Kind = Utf8Sequence::Kind;
    if (bytes.empty()) return {Kind::incomplete, 0, 0};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t n = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) lo = 0xA0;  // no overlong forms
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) lo = 0x90;  // no overlong forms
        if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return {Kind::invalid, 0, 0};
    }
    // The mask leaves the lead's payload: for n = 3 it is 0Fh, so E2 82 AC yields 20ACh.
    char32_t cp = lead & (0x3F >> (n - 1));
    bool allowed = true;
    for (std::size_t i = 1; i < n; ++i) {
        if (i >= bytes.size()) return {Kind::incomplete, 0, 0};
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) != 0x80) return {Kind::invalid, 0, 0};
        // Noted rather than returned, so that the remaining bytes are still checked: ED A0 alone
        // is incomplete, not disallowed.
        if (i == 1 && (b < lo || b > hi)) allowed = false;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (!allowed) return {Kind::disallowed, n, 0};
    return {Kind::valid, n, cp};
}

}  // namespace console

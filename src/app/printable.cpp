/*
 * Goes through the text once, copying or escaping one byte at a time below 0x80 and one decoded
 * UTF-8 sequence at a time from there up.
 */
#include "app/printable.h"

#include "console/core/utf8.h"

namespace app {
namespace {

void append_hex(std::string& out, unsigned char b) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[b >> 4];
    out += hex[b & 15];
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80) {
            const console::Utf8Sequence seq = console::decode_utf8(text.substr(i));
            // A C1 control is valid UTF-8, so only its code point tells it from text: the bytes C2
            // 9B decode to U+009B.
            const bool c1 = seq.kind == console::Utf8Sequence::Kind::valid && seq.cp >= 0x80 && seq.cp <= 0x9F;
            if (seq.kind == console::Utf8Sequence::Kind::valid && !c1) {
                out.append(text.substr(i, seq.length));
                i += seq.length;
                continue;
            }
            // C2 9B becomes \xc2\x9b, while an invalid byte is escaped alone and decoding resumes
            // right after it.
            const std::size_t n = c1 ? seq.length : 1;
            for (std::size_t k = 0; k < n; ++k) append_hex(out, static_cast<unsigned char>(text[i + k]));
            i += n;
            continue;
        }
        switch (b) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case 0x1B: out += "\\e"; break;
            default:
                // A backslash passes unchanged, which keeps a second application harmless.
                if (b < 0x20 || b == 0x7F) append_hex(out, b);
                else out += static_cast<char>(b);
        }
        ++i;
    }
    return out;
}

}  // namespace app

// Fuzzes the keyboard decoder: any bytes, in any split across reads, with
// or without an answer owed, give keys of one character or character 0 and
// a scan code, never more keys than bytes, no more answers than one in
// four bytes, and nothing held once the Escape timeout (or, with an answer
// owed, the patience for it) has passed. Bytes split across reads that
// arrive together decode exactly as in one read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/key_decoder.h"

namespace {

using console::KeyDecoder;

// Stops the run when the decoder breaks a promise.
void require(bool holds) {
    if (!holds) __builtin_trap();
}

// Takes every key that waits at now_ns, checking the form of each.
void drain(KeyDecoder& d, std::int64_t now_ns, std::vector<std::string>& keys) {
    for (std::string k = d.poll(now_ns); !k.empty(); k = d.poll(now_ns)) {
        require(k.size() == 1 || (k.size() == 2 && k[0] == '\0'));
        keys.push_back(std::move(k));
    }
    require(!d.has_key(now_ns));
}

// Everything left once the held bytes' time has passed, after the bytes fed.
void flush(KeyDecoder& d, std::int64_t now_ns, std::vector<std::string>& keys) {
    const std::int64_t later = now_ns + KeyDecoder::escape_timeout_ns + KeyDecoder::answer_patience_ns;
    drain(d, later, keys);
    require(!d.flush_deadline().has_value());
}

// A decoder that owes an answer from time 0, or not.
KeyDecoder decoder(bool owed) {
    KeyDecoder d;
    if (owed) d.asked(0);
    return d;
}

}  // namespace

// The first byte chooses the read sizes (1 to 16) that the rest is split
// into, and whether an answer is owed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t step = (data[0] & 15) + 1;
    const bool owed = (data[0] & 16) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    // All at once.
    KeyDecoder whole = decoder(owed);
    std::vector<std::string> at_once;
    whole.feed(bytes, 0);
    drain(whole, 0, at_once);
    flush(whole, 0, at_once);
    require(at_once.size() <= bytes.size());
    require(static_cast<std::size_t>(whole.take_reports()) * 4 <= bytes.size());

    // Split into reads that arrive together: the same keys.
    KeyDecoder split = decoder(owed);
    std::vector<std::string> in_reads;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        split.feed(bytes.substr(at, step), 0);
        drain(split, 0, in_reads);
    }
    flush(split, 0, in_reads);
    require(in_reads == at_once);

    // Split into reads with pauses longer than the timeout between them:
    // each read is decoded on its own, and nothing is held at the end.
    KeyDecoder slow = decoder(owed);
    std::vector<std::string> paused;
    std::int64_t now = 0;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        slow.feed(bytes.substr(at, step), now);
        drain(slow, now, paused);
        now += KeyDecoder::escape_timeout_ns;
    }
    flush(slow, now, paused);
    require(paused.size() <= bytes.size());
    return 0;
}

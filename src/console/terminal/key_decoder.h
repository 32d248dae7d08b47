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

#include "console/core/pc.h"

namespace console {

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

// The keyboard decoder: bytes read from a terminal in, PC keys and the
// terminal's answers out. An ordinary key is one character (Enter 13, the
// SPACEBAR 32), an extended key is character 0 and its PC scan code. It
// holds a sequence split across reads until the rest arrives, and turns a
// lone ESC into the Escape key once no further byte has come for a short
// while.
//
// Answers to the program's requests are read by their grammar (ESC [,
// parameters, a final byte), however long, up to max_sequence bytes: the
// terminal's attributes ("ESC [ ? ... c"), window reports ("ESC [ ... t")
// and any other report with a private marker ("ESC [ ?", "ESC [ >", ...).
// None of them is ever a key; a sequence longer than max_sequence is noise
// and is dropped whole. The decoder is told when a request goes out
// (asked()): while an answer is owed, an ESC or "ESC [" that may begin it
// waits for the rest however long the pieces take, and only a lone ESC with
// nothing owed becomes the Escape key. It also times the answers, so that
// the wait for those still owed on leaving is as long as the link needs.
//
// It is given the time instead of reading a clock, so every rule is a
// plain unit test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/core/pc.h"

namespace console {

// A window size report, "ESC [ 8 ; rows ; cols t" (the answer to "ESC [ 18 t").
struct WindowReport {
    int rows = 0;
    int cols = 0;
    bool operator==(const WindowReport&) const = default;
};

class KeyDecoder {
public:
    // How long a lone ESC waits for the rest of a sequence before it counts
    // as the Escape key, when no answer is owed.
    static constexpr std::int64_t escape_timeout_ns = 50'000'000;
    // The longest sequence read; a longer one is noise, dropped with no key.
    static constexpr std::size_t max_sequence = 256;
    // An answer not come this long after its request is not owed any more
    // (the terminal does not answer): a lone ESC is the Escape key again.
    static constexpr std::int64_t answer_patience_ns = 5'000'000'000;
    // The wait for owed answers on leaving (see answer_wait()).
    static constexpr std::int64_t answer_margin_ns = 250'000'000;
    static constexpr std::int64_t max_answer_wait_ns = 2'000'000'000;
    static constexpr std::size_t recent_round_trips = 8;

    // Takes bytes read at time now_ns and decodes every key and answer they
    // complete.
    void feed(std::string_view bytes, std::int64_t now_ns);
    // Takes the next decoded key, or "" when none waits; held bytes whose
    // time has come at now_ns become keys (or are dropped) first.
    std::string poll(std::int64_t now_ns);
    // Whether poll(now_ns) would give a key.
    bool has_key(std::int64_t now_ns);
    // Time at which held bytes turn into keys or are dropped, when bytes are
    // held.
    std::optional<std::int64_t> flush_deadline() const;

    // A request for an answer went to the terminal at now_ns. Answers come
    // in the order of the requests.
    void asked(std::int64_t now_ns);
    // The requests still owed an answer will not be answered (thrown away
    // unsent, or the terminal may be another one now).
    void forget_requests() { owed_.clear(); }
    // How many answers are owed at now_ns.
    int owed(std::int64_t now_ns) const;
    // How long, from now_ns, the answers still owed are worth waiting for
    // once the terminal has taken everything before them (on leaving): the
    // slowest of the recent round trips (the time the oldest owed answer
    // has taken so far among them), half as much again and a margin, at
    // most max_answer_wait_ns, which is also the wait before any answer has
    // come.
    std::int64_t answer_wait(std::int64_t now_ns) const;
    // Whether the held bytes may be the beginning of an answer.
    bool answer_begun() const;

    // How many answers to a request for the terminal's attributes ("ESC [ ?
    // ... c") came since the last call.
    int take_reports();
    // The newest window size report, if one came.
    std::optional<WindowReport> window_report() const { return window_; }

private:
    // Decodes complete keys and answers from the front of pending_; with
    // `due`, an incomplete sequence whose time has come is given up: its
    // bytes become keys, or an answer cut short is dropped.
    void decode(std::int64_t now_ns, bool due);
    void flush_if_due(std::int64_t now_ns);
    // An answer came at now_ns: the oldest request is answered.
    void answered(std::int64_t now_ns);

    std::string pending_;            // bytes of a key or answer not yet complete
    std::int64_t pending_since_ = 0; // when the last of them arrived
    bool discarding_ = false;        // within noise or an answer given up: its bytes are dropped
    std::deque<std::string> keys_;
    int reports_ = 0;
    std::optional<WindowReport> window_;
    std::deque<std::int64_t> owed_;         // when each request still owed went out, oldest first
    std::deque<std::int64_t> round_trips_;  // the recent ones, newest last
};

}  // namespace console

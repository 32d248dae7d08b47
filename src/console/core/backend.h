// The edges a Console stands on: a tick clock, a keyboard, a place to show
// the screen and a speaker. The terminal backend and the headless backend
// implement it; the scenes cannot tell them apart.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/core/screen.h"

namespace console {

// Raised by a headless backend asked to wait for a key when its key script
// has none left: the program then ends as if told to quit.
class ScriptExhausted : public std::runtime_error {
public:
    ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class Backend {
public:
    virtual ~Backend() = default;
    // Ticks of the 18.2 Hz clock since the backend started.
    virtual std::int64_t now() = 0;
    // Sleeps until the clock reaches tick (returns at once if it has).
    virtual void sleep_until(std::int64_t tick) = 0;
    // One key: "" when none waits, one character, or "\0" and a scan code.
    virtual std::string poll_key() = 0;
    // Sleeps until poll_key has a key to give.
    virtual void wait_for_key() = 0;
    // Sleeps until poll_key has a key to give or the clock reaches tick;
    // true when a key waits. Never ends a headless run.
    virtual bool wait_for_key_until(std::int64_t tick) = 0;
    // Shows the screen as it is now.
    virtual void present(const Screen& screen) = 0;
    // Plays a tone of freq Hz for ticks ticks (a short click in practice).
    virtual void sound(int freq, double ticks) = 0;
    // The narrator has finished typing `text` (code page 437), for a
    // backend that passes sentences on to a screen reader.
    virtual void typed(std::string_view) {}
    // The narrator begins typing `text` (code page 437), for a backend that
    // shows each sentence from then on (an exported video's subtitles).
    virtual void typing(std::string_view) {}
    // A prompt or a state the screen now shows (the instructions, the
    // suspension, the run-again question), for a backend that tells a
    // screen reader; `resumes` when the narration goes on afterwards from
    // where it was (a sentence may be half typed).
    virtual void announce(std::string_view, bool /*resumes*/) {}
};

}  // namespace console

// The terminal backend: the real tick clock, keys read from the terminal
// through the KeyDecoder, and the Renderer writing to it. Every wait sleeps
// in ppoll on the terminal and the signal pipe until an absolute deadline,
// reading typed bytes into the decoder meanwhile, so keys queue in order and
// nothing spins. Frames never block the clock: while the terminal has not
// taken the last frame's bytes, newer screens only replace the one to show,
// and once it has, a single frame brings it from what it shows to the
// newest. On a link too slow for the frames, frames are held back so that
// they merge here rather than queue on the way: by the terminal's answers
// to status requests (ReplyPacer) where it answers, else by the LinkPacer,
// which times the link from the kernel's refusals. Resizes, suspension and
// resumption repaint the whole screen, the picture in the middle of a
// larger window; a window smaller than 80 x 25 shows a notice until it is
// large enough, and offers to resize it where the terminal may.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "console/core/backend.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/link_pacer.h"
#include "console/core/real_clock.h"
#include "console/terminal/reply_pacer.h"
#include "console/terminal/renderer.h"
#include "console/terminal/terminal.h"

namespace console {

struct TerminalBackendOptions {
    double speed = 1.0;       // tick clock speed factor
    bool bell = false;        // sound rings the terminal bell
    RenderOptions render;
    // Called with every presented screen and the seconds since the start.
    std::function<void(const Screen&, double seconds)> recorder;
};

class TerminalBackend : public Backend {
public:
    // The terminal must be open; shows the notice at once if it is small.
    TerminalBackend(Terminal& terminal, TerminalBackendOptions options);

    std::int64_t now() override { return clock_.now(); }
    void sleep_until(std::int64_t tick) override;
    std::string poll_key() override;
    void wait_for_key() override;
    bool wait_for_key_until(std::int64_t tick) override;
    void present(const Screen& screen) override;
    void sound(int freq, double ticks) override;

    // Whether a presented screen still waits to be sent (the terminal has
    // not taken the bytes before it).
    bool frame_waiting() const { return stale_; }
    // The tick clock the waits are measured on.
    const RealClock& clock() const { return clock_; }
    // What the pacer has learnt of the link.
    const LinkPacer& pacer() const { return pacer_; }
    // What the terminal's answers have shown of it.
    const ReplyPacer& replies() const { return replies_; }

private:
    // Sleeps until deadline_ns on the monotonic clock (none: no limit) or
    // until bytes, a signal or room for waiting output arrive; handles the
    // signals first, then reads the bytes and sends what can go.
    void wait_events(std::optional<std::int64_t> deadline_ns);
    void handle_signals();
    // Sends the newest screen when the terminal has taken everything before
    // it and the pacer lets it go.
    void send_frame();
    // Whether a new frame may go: by the terminal's answers where it
    // answers, else by the pacer.
    bool may_send();
    // Bytes to send, with a request for an answer after them when one is due.
    std::string with_request(std::string bytes);
    // Tells the terminal whether an answer is owed (read before leaving).
    void note_answer_owed();
    // Tells the pacer what a write took; discards the stale queue and
    // repaints when it asks.
    void account(std::size_t taken);
    // Shows the notice or the whole last screen, as the window size allows.
    void repaint();
    // Draws the notice or the whole last screen afresh; the bytes taken.
    std::size_t draw_whole(TerminalSize size);
    // The notice of a small window, with the offer to resize it where the
    // terminal may.
    std::string notice(TerminalSize size) const;
    // R on the notice, where it offers to resize: the terminal is asked,
    // and the key goes no further.
    bool take_resize_key(const std::string& key);

    Terminal& terminal_;
    TerminalBackendOptions options_;
    RealClock clock_;
    std::int64_t start_ns_;
    KeyDecoder decoder_;
    Renderer renderer_;
    LinkPacer pacer_;
    ReplyPacer replies_;
    Screen last_;
    bool have_screen_ = false;
    bool stale_ = false;  // last_ differs from what was sent
    bool too_small_ = false;
    bool resize_asked_ = false;  // since the window last changed
    // Room for waiting output is not asked for before this (monotonic).
    std::int64_t retry_output_ns_ = 0;
    static constexpr std::int64_t output_retry_ns = 10'000'000;
};

}  // namespace console

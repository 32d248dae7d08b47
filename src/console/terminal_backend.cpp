/*
 * Shows a program's screens on a terminal and gives it keys and waits measured in ticks. The waits
 * go through wait_events, which feeds typed bytes to decoder_ and then handles signals; it may
 * return early, so its callers check their own condition again in a loop. last_ keeps the newest
 * screen, from which repaint restores the picture after a signal.
 */
#include "console/terminal_backend.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace console {

TerminalBackend::TerminalBackend(Terminal& terminal, TerminalBackendOptions options)
    : terminal_(terminal), options_(std::move(options)), clock_(options_.speed), start_ns_(monotonic_ns()),
      renderer_(options_.render) {
    const TerminalSize size = terminal_.size();
    too_small_ = size.cols < Screen::cols || size.rows < Screen::rows;
    if (too_small_) terminal_.write(small_window_notice(size));
}

void TerminalBackend::wait_events(std::optional<std::int64_t> deadline_ns) {
    pollfd fds[2] = {{terminal_.input_fd(), POLLIN, 0}, {terminal_.signal_fd(), POLLIN, 0}};
    timespec timeout{};
    timespec* limit = nullptr;
    if (deadline_ns) {
        // A deadline already past gives a zero timeout, so ppoll looks once and returns. With
        // 1'500'000'000 ns left the timeout is 1 s and 500'000'000 ns.
        const std::int64_t left = *deadline_ns > monotonic_ns() ? *deadline_ns - monotonic_ns() : 0;
        timeout = timespec{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
        limit = &timeout;
    }
    const int n = ppoll(fds, 2, limit, nullptr);
    if (n < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for the terminal");
    } else if (n > 0) {
        // A terminal that went away is a hang-up, whether or not SIGHUP came
        // (and polling it again would return at once, for ever).
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw Interrupted(SIGHUP);
        if (fds[0].revents & POLLIN) decoder_.feed(terminal_.read_input(), monotonic_ns());
    }
    // Reached after EINTR and after a timeout too, so a signal that cut the wait short is acted on
    // before the caller tests its condition again.
    handle_signals();
}

void TerminalBackend::handle_signals() {
    bool changed = false;
    // Signals noted while one set is being handled are taken in the next round; a single repaint
    // then serves them all.
    for (SignalNotes notes = terminal_.take_signals(); notes.any(); notes = terminal_.take_signals()) {
        if (notes.terminate) throw Interrupted(notes.terminate);
        if (notes.suspend) terminal_.suspend();
        if (notes.continued) terminal_.resume();
        changed = true;
    }
    if (changed) repaint();
}

void TerminalBackend::repaint() {
    const TerminalSize size = terminal_.size();
    too_small_ = size.cols < Screen::cols || size.rows < Screen::rows;
    // The terminal may no longer show what the renderer last sent, so the next render must not
    // build on it.
    renderer_.invalidate();
    if (too_small_)
        terminal_.write(small_window_notice(size));
    else if (have_screen_)
        terminal_.write(renderer_.render(last_));
}

void TerminalBackend::sleep_until(std::int64_t tick) {
    const timespec d = clock_.deadline(tick);
    const std::int64_t deadline = static_cast<std::int64_t>(d.tv_sec) * 1'000'000'000 + d.tv_nsec;
    while (clock_.now() < tick) wait_events(deadline);
}

std::string TerminalBackend::poll_key() {
    wait_events(monotonic_ns());  // takes what waits, without sleeping
    return decoder_.poll(monotonic_ns());
}

void TerminalBackend::wait_for_key() {
    while (!decoder_.has_key(monotonic_ns())) wait_events(decoder_.flush_deadline());
}

bool TerminalBackend::wait_for_key_until(std::int64_t tick) {
    const timespec d = clock_.deadline(tick);
    const std::int64_t deadline = static_cast<std::int64_t>(d.tv_sec) * 1'000'000'000 + d.tv_nsec;
    // The key is tested before the clock: one already decoded is reported even when the tick has
    // passed.
    while (!decoder_.has_key(monotonic_ns())) {
        if (clock_.now() >= tick) return false;
        const auto flush = decoder_.flush_deadline();
        // Waking at the decoder's flush deadline lets has_key settle held input by time alone,
        // without another byte arriving.
        wait_events(flush ? std::min(*flush, deadline) : deadline);
    }
    return true;
}

void TerminalBackend::present(const Screen& screen) {
    // Stored even while the window is too small, so that repaint can show it once there is room.
    last_ = screen;
    have_screen_ = true;
    if (!too_small_) terminal_.write(renderer_.render(screen));
    if (options_.recorder)
        options_.recorder(screen, static_cast<double>(monotonic_ns() - start_ns_) / 1e9);
}

void TerminalBackend::sound(int, double) {
    if (options_.bell) terminal_.write("\a");  // BEL: the terminal's bell
}

}  // namespace console

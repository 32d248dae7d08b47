#include "console/terminal/terminal_backend.h"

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
    renderer_.set_window(size.cols, size.rows);
    if (too_small_) terminal_.send(notice(size));
}

std::string TerminalBackend::notice(TerminalSize size) const {
    if (!terminal_.can_resize()) return small_window_notice(size);
    return small_window_notice(size, resize_asked_ ? ResizeOffer::asked : ResizeOffer::key);
}

bool TerminalBackend::take_resize_key(const std::string& key) {
    if (!too_small_ || !terminal_.can_resize() || (key != "r" && key != "R")) return false;
    // The picture's size, keeping what the window has beyond it.
    const TerminalSize size = terminal_.size();
    terminal_.ask_window_size({std::max(size.cols, Screen::cols), std::max(size.rows, Screen::rows)});
    resize_asked_ = true;
    draw_whole(size);
    return true;
}

void TerminalBackend::account(std::size_t taken) {
    if (replies_.answers()) {
        pacer_.reset();  // the terminal's answers pace it
        return;
    }
    if (pacer_.wrote(taken, terminal_.backed_up(), monotonic_ns()) != LinkPacer::Verdict::discard_and_repaint) return;
    // What the kernel queues is frames the reader is seconds behind: drop
    // them and bring the terminal to the newest screen at once.
    terminal_.discard_queued();
    replies_.forget_request();
    pacer_.discarded(Terminal::discard_out_of_reach, monotonic_ns());
    const std::size_t sent = terminal_.flush() + draw_whole(terminal_.size());
    pacer_.wrote(sent, terminal_.backed_up(), monotonic_ns());
}

std::size_t TerminalBackend::draw_whole(TerminalSize size) {
    renderer_.invalidate();
    stale_ = false;
    if (too_small_) return terminal_.send(with_request(notice(size)));
    return have_screen_ ? terminal_.send(with_request(renderer_.render(last_))) : 0;
}

std::string TerminalBackend::with_request(std::string bytes) {
    replies_.sent(bytes.size());
    const std::int64_t now = monotonic_ns();
    if (replies_.ask_due(now)) {
        bytes += ReplyPacer::request;
        replies_.asked(now);
    }
    note_answer_owed();
    return bytes;
}

void TerminalBackend::note_answer_owed() { terminal_.expect_answer(replies_.answers() && replies_.awaiting()); }

bool TerminalBackend::may_send() {
    const std::int64_t now = monotonic_ns();
    const bool go = replies_.may_send(now);
    note_answer_owed();  // a request may have been given up on
    if (!go) return false;
    return replies_.answers() || pacer_.may_send(now);
}

void TerminalBackend::wait_events(std::optional<std::int64_t> deadline_ns) {
    send_frame();
    // A frame held back goes when the link should have room, or when an
    // answer it waits for is given up.
    if (stale_ && !terminal_.backed_up())
        for (const auto next : {pacer_.next_send_ns(monotonic_ns()), replies_.next_look_ns()})
            if (next) deadline_ns = deadline_ns ? std::min(*deadline_ns, *next) : *next;
    // A pseudo-terminal reports room (POLLOUT) before it can take a byte
    // (it frees room in pieces): after a write that took nothing, sleep a
    // little before asking again instead of spinning.
    const std::int64_t now = monotonic_ns();
    const bool waiting_output = terminal_.backed_up() && now >= retry_output_ns_;
    if (terminal_.backed_up() && !waiting_output)
        deadline_ns = deadline_ns ? std::min(*deadline_ns, retry_output_ns_) : retry_output_ns_;
    pollfd fds[3] = {{terminal_.input_fd(), POLLIN, 0},
                     {terminal_.signal_fd(), POLLIN, 0},
                     {terminal_.output_fd(), static_cast<short>(waiting_output ? POLLOUT : 0), 0}};
    timespec timeout{};
    timespec* limit = nullptr;
    if (deadline_ns) {
        timeout = wait_timeout(*deadline_ns - monotonic_ns());
        limit = &timeout;
    }
    const int n = ppoll(fds, waiting_output ? 3 : 2, limit, terminal_.wait_mask());
    if (n < 0 && errno != EINTR) throw std::runtime_error("cannot wait for the terminal");
    // Signals first: after Ctrl-Z the program stops before it reads
    // another byte, so keys typed behind it reach the shell.
    handle_signals();
    if (n <= 0) return;
    // A terminal that went away is a hang-up, whether or not SIGHUP came
    // (and polling it again would return at once, for ever).
    constexpr short gone = POLLHUP | POLLERR | POLLNVAL;
    if ((fds[0].revents & gone) || (waiting_output && (fds[2].revents & gone))) throw Interrupted(SIGHUP);
    if (fds[0].revents & POLLIN) {
        // A signal that came after the wait is seen before the bytes.
        if (terminal_.signal_pending()) handle_signals();
        decoder_.feed(terminal_.read_input(), monotonic_ns());
        // One request waits at a time: any further answer is a stray.
        if (decoder_.take_reports() > 0) {
            replies_.answered(monotonic_ns());
            note_answer_owed();
            send_frame();  // a frame may have waited for the answer
        }
    }
    if (waiting_output && (fds[2].revents & POLLOUT)) {
        const std::size_t before = terminal_.unsent_bytes();
        send_frame();
        if (terminal_.backed_up() && terminal_.unsent_bytes() >= before) retry_output_ns_ = monotonic_ns() + output_retry_ns;
    }
}

void TerminalBackend::handle_signals() {
    bool changed = false;
    for (SignalNotes notes = terminal_.take_signals(); notes.any(); notes = terminal_.take_signals()) {
        if (notes.terminate) throw Interrupted(notes.terminate);
        if (notes.suspend) terminal_.suspend();
        if (notes.continued) terminal_.resume();
        if (notes.suspend || notes.continued) {
            // An answer owed was taken on leaving the screen, or is lost;
            // the terminal may not even be the same one.
            replies_.reset();
            note_answer_owed();
        }
        changed = true;
    }
    if (changed) repaint();
}

void TerminalBackend::send_frame() {
    account(terminal_.flush());
    if (!stale_ || terminal_.backed_up() || !may_send()) return;
    stale_ = false;
    // The renderer's picture is what the terminal shows once it has taken
    // every byte sent: the frame brings it from there to the newest screen.
    if (too_small_) return;
    // On a slow link a big change may go in pieces: the rows left out
    // follow, from the newest screen, once the terminal has taken these.
    const std::string frame = renderer_.render(last_, replies_.frame_budget());
    stale_ = !renderer_.complete();
    account(terminal_.send(with_request(frame)));
}

void TerminalBackend::repaint() {
    const TerminalSize size = terminal_.size();
    too_small_ = size.cols < Screen::cols || size.rows < Screen::rows;
    renderer_.set_window(size.cols, size.rows);  // the picture stays in the window's middle
    terminal_.window_size_seen(size);
    resize_asked_ = false;
    // The whole picture follows: what waits is out of date (a request in it
    // will not be answered).
    if (terminal_.backed_up()) replies_.forget_request();
    terminal_.discard_unsent();
    pacer_.reset();
    draw_whole(size);
}

void TerminalBackend::sleep_until(std::int64_t tick) {
    const timespec d = clock_.deadline(tick);
    const std::int64_t deadline = static_cast<std::int64_t>(d.tv_sec) * 1'000'000'000 + d.tv_nsec;
    while (clock_.now() < tick) wait_events(deadline);
}

std::string TerminalBackend::poll_key() {
    wait_events(monotonic_ns());  // takes what waits, without sleeping
    std::string key = decoder_.poll(monotonic_ns());
    while (take_resize_key(key)) key = decoder_.poll(monotonic_ns());
    return key;
}

void TerminalBackend::wait_for_key() {
    while (!decoder_.has_key(monotonic_ns())) wait_events(decoder_.flush_deadline());
}

bool TerminalBackend::wait_for_key_until(std::int64_t tick) {
    const timespec d = clock_.deadline(tick);
    const std::int64_t deadline = static_cast<std::int64_t>(d.tv_sec) * 1'000'000'000 + d.tv_nsec;
    while (!decoder_.has_key(monotonic_ns())) {
        if (clock_.now() >= tick) return false;
        const auto flush = decoder_.flush_deadline();
        wait_events(flush ? std::min(*flush, deadline) : deadline);
    }
    return true;
}

void TerminalBackend::present(const Screen& screen) {
    last_ = screen;
    have_screen_ = true;
    stale_ = true;
    send_frame();
    if (options_.recorder)
        options_.recorder(screen, static_cast<double>(monotonic_ns() - start_ns_) / 1e9);
}

void TerminalBackend::sound(int, double) {
    if (options_.bell) terminal_.send("\a");  // BEL: the terminal's bell
}

}  // namespace console

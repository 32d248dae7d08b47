// The POSIX side of the real terminal: raw mode, the alternate screen, the
// window size, a screen output that never blocks, and signals turned into
// notes on a self-pipe so that the one thread sees them in its waits. The
// noted signals stay blocked except while the program waits (ppoll with
// wait_mask()), so a signal is always seen before the next byte is read.
// Everything it changes is put back on every way out: restore(), the
// destructor, exit(), and (async-signal-safe, from precomputed bytes) a
// crash signal.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace console {

struct TerminalSize {
    int cols = 80;
    int rows = 25;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

struct TerminalSetup {
    bool alternate_screen = true;  // the Linux console has none
    bool cursor_shapes = true;     // DECSCUSR understood
    // The terminal may take xterm's window operations (CSI 8 ; rows ; cols
    // t resizes the text area). Where it does not, the request is ignored.
    bool window_ops = false;
};

// Signals noted since the last look.
struct SignalNotes {
    bool resized = false;    // SIGWINCH
    bool suspend = false;    // SIGTSTP (Ctrl-Z)
    bool continued = false;  // SIGCONT
    int terminate = 0;       // a signal whose default action ends the process, 0 if none
    bool any() const { return resized || suspend || continued || terminate != 0; }
};

// Thrown out of a wait when a signal asks the program to end; main restores
// the terminal and exits with 128 + signal. A terminal that went away is
// reported as SIGHUP.
class Interrupted : public std::runtime_error {
public:
    explicit Interrupted(int signo)
        : std::runtime_error("interrupted by signal " + std::to_string(signo)), signal(signo) {}
    int signal;
};

// What a window of `size` lacks of 80 x 25, as advice: "enlarge it by one
// row", "by 3 columns", "by one row and 2 columns"; "" when nothing lacks.
std::string enlarge_advice(TerminalSize size);

// What the notice of a small window offers besides the advice.
enum class ResizeOffer {
    none,   // the terminal takes no window operations
    key,    // R asks the terminal to resize the window
    asked,  // it was asked; it may not allow it
};

// The centred notice shown while the window is smaller than 80 x 25, as the
// bytes that clear the window (in the default colours) and draw it.
std::string small_window_notice(TerminalSize size, ResizeOffer offer = ResizeOffer::none);

// xterm's window operation that resizes the text area to `size`.
std::string resize_request(TerminalSize size);

// The signals whose default action ends the process and that say nothing
// about the program's own state (real-time signals included): each is a
// request to end, with the terminal and any recording put in order first.
std::vector<int> ending_signals();

// The bytes that put the terminal's display back as the program found it:
// any sequence cut short cancelled, default colours, the screen cleared
// (also where the alternate screen is not kept apart from the main one),
// the cursor on the bottom row, shown, in its default shape, and the main
// screen.
std::string restore_bytes(const TerminalSetup& setup);

// Writes all of bytes to fd, waiting for a terminal that is slow or
// non-blocking until deadline_ns on the monotonic clock; false when they
// could not all go. Async-signal-safe.
bool write_before(int fd, const char* bytes, std::size_t size, std::int64_t deadline_ns);

class Terminal {
public:
    // How long the restore waits for a terminal that does not take its bytes.
    static constexpr std::int64_t restore_patience_ns = 1'000'000'000;

    // in_fd is read for keys and put in raw mode; out_fd shows the screen.
    Terminal(int in_fd, int out_fd, TerminalSetup setup = {});
    ~Terminal() { restore(); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Installs the signal handlers, waits until the program's job is in the
    // foreground (a job started with & stops until fg), saves the modes,
    // enters raw mode and the alternate screen. Throws Interrupted when a
    // terminating signal comes meanwhile, std::runtime_error when the
    // terminal refuses.
    void open();
    // Puts everything back as open() found it; does nothing when not open.
    void restore();
    // Ctrl-Z: restores the terminal and stops the process; when continued
    // in the foreground (fg), takes the modes afresh and enters raw mode
    // again. A terminating signal that came while stopped (kill %1, or the
    // terminal closed) throws Interrupted instead.
    void suspend();
    // Enters raw mode again after the process was stopped and continued by
    // someone else (the shell may have reset the modes meanwhile); waits
    // for the foreground first.
    void resume();

    TerminalSize size() const;
    // Whether the terminal may resize its window on request.
    bool can_resize() const { return setup_.window_ops; }
    // Asks the terminal to give the window `want`. Once the window is seen
    // at that size (window_size_seen), the size it had before is given
    // back on leaving the screen, and asked for again on coming back after
    // Ctrl-Z; a terminal that ignores the request changes nothing.
    void ask_window_size(TerminalSize want);
    // The window's size after a change: whether it is the one asked for,
    // or one the user gave it (then nothing is given back).
    void window_size_seen(TerminalSize now);
    int input_fd() const { return in_fd_; }
    // The descriptor the screen is written to (non-blocking).
    int output_fd() const { return write_fd_; }
    // Read end of the self-pipe: readable when a signal note waits.
    int signal_fd() const;
    // The signal mask to wait with: the noted signals unblocked.
    const sigset_t* wait_mask() const;
    // Whether a noted signal is pending (blocked, not yet seen).
    bool signal_pending() const;
    // Reads the bytes that wait on the input (never blocks).
    std::string read_input();

    // Queues bytes for the screen and writes what the terminal takes now;
    // never blocks; the number of bytes the terminal took. Throws
    // Interrupted(SIGHUP) when the terminal is gone, std::runtime_error on
    // another write error.
    std::size_t send(std::string_view bytes);
    // Writes more of the queued bytes, never blocking; the number taken.
    std::size_t flush();
    // Whether queued bytes still wait for the terminal.
    bool backed_up() const { return !unsent_.empty(); }
    // How many queued bytes wait.
    std::size_t unsent_bytes() const { return unsent_.size() - sent_; }
    // Forgets the queued bytes (a full repaint follows); a sequence cut
    // short in them is cancelled.
    void discard_unsent();
    // Also throws away what the kernel holds for the terminal and has not
    // passed on yet (tcflush), where it may have cut a sequence short; a
    // full repaint follows. A pseudo-terminal's reader may still hold up to
    // discard_out_of_reach bytes of it.
    void discard_queued();
    static constexpr std::size_t discard_out_of_reach = 4096;
    // Takes the signal notes that arrived since the last call, pending
    // (blocked) signals included.
    SignalNotes take_signals();
    // Whether the terminal still owes an answer to a request. On
    // leaving the screen (the end, Ctrl-Z) it is read first, for at most
    // answer_patience_ns, so that it never reaches the shell.
    void expect_answer(bool due) { answer_due_ = due; }
    static constexpr std::int64_t answer_patience_ns = 500'000'000;

private:
    // Sets the modes, waiting (stopped by SIGTTOU) while the job is in the
    // background; EINTR is retried unless a terminating signal came.
    void set_modes(const termios& modes);
    // Returns once the job is in the foreground (or may take the terminal
    // from the background because SIGTTOU is ignored).
    void wait_for_foreground();
    void enter_raw_mode();
    void enter_screen();
    void leave_screen();
    void open_output();
    void close_output();
    void drain_pipe();
    // Lets blocked signals reach their handlers, then reads the notes.
    void take_pending();
    // Reads input up to and with the owed answer, until deadline_ns.
    void take_answer(std::int64_t deadline_ns);
    // Makes the bytes of every restore (the crash handler's too): the
    // display's, then the window's former size where it is to be given back.
    void update_restore_bytes();

    int in_fd_;
    int out_fd_;
    int write_fd_ = -1;
    bool own_write_fd_ = false;  // write_fd_ is a descriptor of our own
    TerminalSetup setup_;
    termios saved_{};
    bool open_ = false;
    bool raw_ = false;
    std::string unsent_;       // bytes queued for the screen
    std::size_t sent_ = 0;     // how many of them went already
    SignalNotes notes_{};
    bool answer_due_ = false;
    // The window resized on request: the size asked for and not yet seen,
    // the size it was seen to take (then `former_` is given back on
    // leaving), and the size it had before.
    std::optional<TerminalSize> asked_;
    std::optional<TerminalSize> made_;
    TerminalSize former_{};
};

}  // namespace console

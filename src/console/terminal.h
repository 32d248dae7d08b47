// The POSIX side of the real terminal: raw mode, the alternate screen, the
// window size, and signals turned into notes on a self-pipe so that the one
// thread sees them in its waits. Everything it changes is put back on every
// way out: restore(), the destructor, exit(), and (async-signal-safe, from
// precomputed bytes) a fatal signal.
#pragma once

#include <termios.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace console {

struct TerminalSize {
    int cols = 80;
    int rows = 25;
};

struct TerminalSetup {
    bool alternate_screen = true;  // the Linux console has none ...
    bool clear_on_exit = false;    // ... and is cleared on exit instead
    bool cursor_shapes = true;     // DECSCUSR understood
};

// Signals noted since the last look.
struct SignalNotes {
    bool resized = false;    // SIGWINCH
    bool suspend = false;    // SIGTSTP (Ctrl-Z)
    bool continued = false;  // SIGCONT
    int terminate = 0;       // SIGINT, SIGTERM, SIGHUP or SIGQUIT, 0 if none
    bool any() const { return resized || suspend || continued || terminate != 0; }
};

// Thrown out of a wait when a signal asks the program to end; main restores
// the terminal and exits with 128 + signal.
class Interrupted : public std::runtime_error {
public:
    explicit Interrupted(int signo)
        : std::runtime_error("interrupted by signal " + std::to_string(signo)), signal(signo) {}
    int signal;
};

// The centred notice shown while the window is smaller than 80 x 25, as the
// bytes that clear the window and draw it.
std::string small_window_notice(TerminalSize size);

class Terminal {
public:
    // in_fd is read for keys and put in raw mode; out_fd shows the screen.
    Terminal(int in_fd, int out_fd, TerminalSetup setup = {});
    ~Terminal() { restore(); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Saves the modes, installs the signal handlers, enters raw mode and the
    // alternate screen. Throws std::runtime_error when the terminal refuses.
    void open();
    // Puts everything back as open() found it; does nothing when not open.
    void restore();
    // Ctrl-Z: restores the terminal and stops the process; when continued
    // (fg), takes the modes afresh and enters raw mode again.
    void suspend();
    // Enters raw mode again after the process was stopped and continued by
    // someone else (the shell may have reset the modes meanwhile).
    void resume();

    TerminalSize size() const;
    int input_fd() const { return in_fd_; }
    // Read end of the self-pipe: readable when a signal note waits.
    int signal_fd() const;
    // Reads the bytes that wait on the input (never blocks).
    std::string read_input();
    // Writes all of bytes, throwing Interrupted when a terminating signal
    // arrives meanwhile and std::runtime_error on a write error.
    void write(std::string_view bytes);
    // Takes the signal notes that arrived since the last call.
    SignalNotes take_signals();

private:
    void enter_raw_mode();
    void enter_screen();
    void leave_screen();
    void drain_pipe();

    int in_fd_;
    int out_fd_;
    TerminalSetup setup_;
    termios saved_{};
    bool open_ = false;
    bool raw_ = false;
    SignalNotes notes_{};
};

}  // namespace console

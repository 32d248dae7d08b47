// The real program on a fresh pseudo-terminal, as a user's terminal runs
// it: its own session with the terminal as the controlling one, the sample
// weeks, what it draws collected from the master side, its requests for the
// terminal's attributes answered, and the checks that the terminal was left
// as it was found. Waits have generous limits and
// nothing here measures time.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "answering_far_end.h"

namespace dptest {

inline constexpr auto pty_patience = std::chrono::seconds(90);

// What the screen shows while the demonstration waits for a key: the
// opening's notice screen or the run-again prompt.
inline const std::vector<std::string> waiting_texts = {"now to resume", "Run demo again"};
inline const std::string small_notice_text = "This window is too small.";
// CAN (a cut sequence ends), SGR 0 default colours, ED 2 erase display, the
// cursor to column 1 of the bottom row, DECTCEM show cursor, DECSCUSR 0
// default shape, leave the alternate screen.
inline const std::string restore_tail = "\x18\x1b[0m\x1b[2J\x1b[999;1H\x1b[?25h\x1b[0 q\x1b[?1049l";

// Whether two sets of terminal modes are the same in what raw mode changes.
bool same_modes(const termios& a, const termios& b);

// How the terminal is handed to the program.
struct PtyStart {
    bool nonblocking = false;  // O_NONBLOCK set on the terminal before the start
};

class PtyProgram {
public:
    // Starts the program on the sample weeks with args, on a cols x rows terminal.
    explicit PtyProgram(std::vector<std::string> args, int cols = 80, int rows = 25, PtyStart how = {});
    // Another program on the terminal: argv[0] its path.
    struct Command {
        std::vector<std::string> argv;
    };
    explicit PtyProgram(Command command, int cols = 80, int rows = 25, PtyStart how = {});
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Reads output until one of texts appears after `from`; its index, or -1
    // when the program ends or the limit passes first.
    int wait_for(const std::vector<std::string>& texts, std::size_t from);
    bool wait_for(const std::string& text, std::size_t from) { return wait_for(std::vector{text}, from) == 0; }
    // Brings the program to a wait for a key; the position of the output there.
    std::size_t reach_waiting_screen();
    // Goes on to the run-again prompt: a SPACEBAR leaves the opening's
    // notice screen, and the pass runs to its end.
    void reach_prompt();
    // Reads what the terminal has within timeout_ms; false when nothing came.
    bool pump(int timeout_ms) { return read_some(timeout_ms); }

    void send(const std::string& bytes);
    // Sets the window size (the kernel sends SIGWINCH when it changes).
    void resize(int cols, int rows);
    void signal(int signo);
    // Closes the terminal's master side, as a closed terminal window does.
    void hang_up();
    // The terminal answers the program's requests for its attributes while
    // output is read: at once with a VT220-like answer, as a local terminal
    // does, unless told to answer as `link` brings the answers back.
    void answer_requests(FarEnd link);
    const AnsweringFarEnd* far_end() const { return far_end_.get(); }
    // Sends the answers still on the way as they come due, reading output
    // meanwhile.
    void deliver_answers();
    // What waits to be read on the program's side of the terminal (what a
    // shell would read next); reading it takes it.
    std::string unread_input();
    // The terminal's foreground process group.
    pid_t foreground_group() const;

    // Waits for the program to end, draining its output (or, with
    // read = false, leaving it unread, as a stalled terminal does); the
    // wait status.
    int wait_exit(bool read = true);
    // Bytes written to the terminal that nobody has read yet.
    int unread() const;

    pid_t pid() const { return pid_; }
    // The terminal's program side, as this process holds it.
    int slave_fd() const { return slave_; }
    // The terminal's master side, for a reader of its own (a link simulator).
    int master_fd() const { return master_; }
    termios modes_now() const;
    const termios& modes_before() const { return before_; }
    const std::string& output() const { return out_; }
    std::string error_text();

private:
    void start(std::vector<std::string> argv, int cols, int rows, PtyStart how);
    bool read_some(int timeout_ms);

    int master_ = -1;
    int slave_ = -1;
    int err_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    int last_status_ = 0;
    termios before_{};
    std::string out_;
    std::string err_text_;
    std::unique_ptr<AnsweringFarEnd> far_end_;
};

// The checks every way out must pass: modes as before, the alternate
// screen used and left, and nothing written after the restore.
void expect_restored(PtyProgram& p, const char* how);

}  // namespace dptest

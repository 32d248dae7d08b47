// The real program on a pseudo-terminal: every way out leaves the terminal
// as it found it (modes, cursor, main screen), resizes repaint, a small
// window shows the notice, Ctrl-Z restores and continuing repaints. Waits
// have generous limits and nothing here measures time.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/key_decoder.h"
#include "console/terminal.h"
#include "console/terminal_backend.h"
#include "sample_data.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr auto patience = std::chrono::seconds(90);

// What the screen shows while the demonstration waits for a key: the
// opening's notice screen or the run-again prompt.
const std::vector<std::string> waiting_texts = {"now to resume", "Run demo again"};
const std::string notice_text = "This window is too small.";
const std::string restore_tail = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?1049l";  // SGR 0, show cursor, default shape, main screen

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
           a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// The program running on the sample weeks on a fresh pseudo-terminal, its
// output collected.
class PtyProgram {
public:
    PtyProgram(std::vector<std::string> args, int cols = 80, int rows = 25) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
        tcgetattr(slave_, &before_);
        int err[2];
        if (pipe(err) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> argv_store = {DP_DEMO_BINARY};
        const auto data = dptest::sample_data_args();
        argv_store.insert(argv_store.end(), data.begin(), data.end());
        argv_store.insert(argv_store.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argv_store) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, 0);
            dup2(slave_, 1);
            dup2(err[1], 2);
            close(master_);
            close(err[0]);
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            unsetenv("NO_COLOR");
            unsetenv("COLORTERM");
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(err[1]);
        err_ = err[0];
        fcntl(err_, F_SETFL, O_NONBLOCK);
    }

    ~PtyProgram() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        close(slave_);
        close(err_);
    }

    // Reads output until one of texts appears after `from`; its index, or -1
    // when the program ends or the limit passes first.
    int wait_for(const std::vector<std::string>& texts, std::size_t from) {
        const auto limit = std::chrono::steady_clock::now() + patience;
        for (;;) {
            for (std::size_t i = 0; i < texts.size(); ++i)
                if (out_.find(texts[i], from) != std::string::npos) return static_cast<int>(i);
            if (std::chrono::steady_clock::now() > limit || !read_some(500)) {
                if (exited_ || std::chrono::steady_clock::now() > limit) return -1;
            }
        }
    }
    bool wait_for(const std::string& text, std::size_t from) { return wait_for(std::vector{text}, from) == 0; }

    // Brings the program to a wait for a key and returns the position of
    // the output there.
    std::size_t reach_waiting_screen() {
        EXPECT_GE(wait_for(waiting_texts, 0), 0) << "no picture; stderr: " << error_text();
        return out_.size();
    }

    // Goes on to the run-again prompt: a SPACEBAR leaves the opening's
    // notice screen, and the pass runs to its end.
    void reach_prompt() {
        const int seen = wait_for(waiting_texts, 0);
        ASSERT_GE(seen, 0) << "no picture; stderr: " << error_text();
        if (seen == 0 && out_.find(waiting_texts[1]) == std::string::npos) {
            const std::size_t mark = out_.size();
            send(" ");
            ASSERT_TRUE(wait_for(waiting_texts[1], mark)) << "no run-again prompt";
        }
    }

    void send(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    void signal(int signo) { kill(pid_, signo); }
    // Closes the terminal's master side, as a closed terminal window does.
    void hang_up() {
        close(master_);
        master_ = -1;
    }

    // Waits for the program to end, draining its output; the wait status.
    int wait_exit() {
        const auto limit = std::chrono::steady_clock::now() + patience;
        while (!exited_) {
            if (waitpid(pid_, &last_status_, WNOHANG) == pid_) {
                exited_ = true;
                break;
            }
            if (std::chrono::steady_clock::now() > limit) {
                ADD_FAILURE() << "the program did not end";
                return -1;
            }
            read_some(100);
        }
        while (read_some(0)) {
        }
        return last_status_;
    }

    termios modes_now() const {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }
    const termios& modes_before() const { return before_; }
    const std::string& output() const { return out_; }
    std::string error_text() {
        char buf[512];
        ssize_t n;
        while ((n = read(err_, buf, sizeof buf)) > 0) err_text_.append(buf, static_cast<std::size_t>(n));
        return err_text_;
    }

private:
    // Reads what the pty has within timeout_ms; false when nothing came.
    bool read_some(int timeout_ms) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0 || !(p.revents & POLLIN)) {
            if (!exited_ && waitpid(pid_, &last_status_, WNOHANG) == pid_) exited_ = true;
            return false;
        }
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        out_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int master_ = -1;
    int slave_ = -1;
    int err_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    int last_status_ = 0;
    termios before_{};
    std::string out_;
    std::string err_text_;
};

// The checks every way out must pass: modes as before, cursor shown, main
// screen back, nothing written after the restore.
void expect_restored(PtyProgram& p, const char* how) {
    EXPECT_TRUE(same_modes(p.modes_now(), p.modes_before())) << how;
    const std::string& out = p.output();
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos) << how;  // the alternate screen was used
    ASSERT_GE(out.size(), restore_tail.size()) << how;
    EXPECT_EQ(out.substr(out.size() - restore_tail.size()), restore_tail) << how;
}

// Ends the program with SIGTERM: status 128 + 15, the terminal restored.
void end_with_sigterm(PtyProgram& p, const char* how) {
    p.signal(SIGTERM);
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << how;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << how;
    expect_restored(p, how);
}

TEST(TerminalPty, EveryWayOutRestoresTheTerminal) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exit_status;   // expected exit status
        bool error_line;   // one error line on stderr
    };
    const std::vector<Case> cases = {
        {"normal end", {"--speed", "100"}, 0, false},
        {"error report", {"--speed", "100", "--record", "/dev/full"}, 1, true},
        {"SIGTERM", {"--speed", "100"}, 128 + SIGTERM, false},
        {"Ctrl-C", {"--speed", "100"}, 128 + SIGINT, false},
    };
    for (const auto& c : cases) {
        PtyProgram p(c.args);
        const std::string name = c.name;
        if (name == "normal end") {
            p.reach_prompt();
            p.send("x");  // any key but R and Enter ends the program
        } else if (name == "SIGTERM") {
            p.reach_waiting_screen();
            p.signal(SIGTERM);
        } else if (name == "Ctrl-C") {
            p.reach_waiting_screen();
            p.send("\x03");  // the terminal turns it into SIGINT: signals stay on in raw mode
        }
        const int status = p.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), c.exit_status) << c.name << "; stderr: " << p.error_text();
        expect_restored(p, c.name);
        const std::string err = p.error_text();
        if (c.error_line) {
            EXPECT_EQ(err.rfind("dutyplanner-demo: cannot write recording /dev/full", 0), 0u) << err;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        } else {
            EXPECT_EQ(err, "") << c.name;
        }
    }
}

TEST(TerminalPty, HangUpEndsTheProgram) {
    PtyProgram p({"--speed", "100"});
    p.reach_waiting_screen();
    p.hang_up();
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
}

TEST(TerminalPty, SmallWindowShowsTheNoticeAndResizeRepaints) {
    PtyProgram p({"--speed", "100"}, 60, 20);
    ASSERT_TRUE(p.wait_for(notice_text, 0)) << p.error_text();
    EXPECT_NE(p.output().find("it is 60 x 20 now."), std::string::npos);

    std::size_t mark = p.output().size();
    p.resize(80, 25);
    ASSERT_GE(p.wait_for(waiting_texts, mark), 0);
    EXPECT_NE(p.output().find("\x1b[2J", mark), std::string::npos);  // a whole repaint, cleared first

    // A larger window repaints too, the screen at the top left.
    mark = p.output().size();
    p.resize(100, 30);
    ASSERT_GE(p.wait_for(waiting_texts, mark), 0);
    EXPECT_NE(p.output().find("\x1b[2J", mark), std::string::npos);

    mark = p.output().size();
    p.resize(60, 20);
    ASSERT_TRUE(p.wait_for(notice_text, mark));
    mark = p.output().size();
    p.resize(80, 25);
    ASSERT_GE(p.wait_for(waiting_texts, mark), 0);
    EXPECT_EQ(p.output().find(notice_text, mark), std::string::npos);

    end_with_sigterm(p, "after resizes");
}

TEST(TerminalPty, SuspendRestoresAndContinueRepaints) {
    PtyProgram p({"--speed", "100"});
    std::size_t mark = p.reach_waiting_screen();
    // Ctrl-Z: the terminal is restored before the stop. (Here the program
    // runs in a group of its own that the system does not stop, so it goes
    // straight on, as it does after fg.)
    p.send("\x1a");
    ASSERT_GE(p.wait_for(waiting_texts, mark), 0);
    const std::string after = p.output().substr(mark);
    const std::size_t restored = after.find(restore_tail);
    ASSERT_NE(restored, std::string::npos);
    EXPECT_NE(after.find("\x1b[?1049h", restored), std::string::npos);  // back on the alternate screen
    EXPECT_NE(after.find("\x1b[2J", restored), std::string::npos);      // and repainted whole
    EXPECT_FALSE(same_modes(p.modes_now(), p.modes_before()));           // raw mode again

    // Stopped and continued from outside: raw mode and the picture return.
    p.signal(SIGSTOP);
    mark = p.output().size();
    p.signal(SIGCONT);
    ASSERT_GE(p.wait_for(waiting_texts, mark), 0);
    EXPECT_FALSE(same_modes(p.modes_now(), p.modes_before()));

    end_with_sigterm(p, "after suspend");
}

TEST(TerminalPty, BackendQueuesKeysTypedDuringADelayAndDrawsOnPresent) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    {
        console::Terminal terminal(slave, slave);
        terminal.open();
        console::TerminalBackend backend(terminal, {100.0, false, {}, {}});
        const std::string typed = "ab\x1b[A\r";
        ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        backend.sleep_until(backend.now() + 2);  // nothing reads the keys meanwhile but the backend
        const std::vector<std::string> expected = {"a", "b", console::extended_key(console::scan::up), "\r"};
        for (const auto& key : expected) EXPECT_EQ(backend.poll_key(), key);
        EXPECT_EQ(backend.poll_key(), "");

        ASSERT_EQ(write(master, "\x1b", 1), 1);  // a lone ESC: the wait ends once its timeout has passed
        backend.wait_for_key();
        EXPECT_EQ(backend.poll_key(), "\x1b");

        fcntl(master, F_SETFL, O_NONBLOCK);
        char buf[4096];
        while (read(master, buf, sizeof buf) > 0) {
        }
        console::Screen screen;
        screen.print("hello");
        backend.present(screen);
        std::string drawn;
        ssize_t n;
        while ((n = read(master, buf, sizeof buf)) > 0) drawn.append(buf, static_cast<std::size_t>(n));
        EXPECT_NE(drawn.find("hello"), std::string::npos);
        EXPECT_NE(drawn.find("\x1b[2J"), std::string::npos);  // the first present paints everything
        backend.present(screen);
        EXPECT_LT(read(master, buf, sizeof buf), 1);  // nothing changed, nothing sent
        terminal.restore();
    }
    close(master);
    close(slave);
}

TEST(TerminalPty, FatalSignalGetsTheEmergencyRestore) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    tcgetattr(slave, &before);
    const pid_t pid = fork();
    if (pid == 0) {
        console::Terminal terminal(slave, slave);
        terminal.open();
        abort();  // as std::terminate would
    }
    std::string out;
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the child did not end";
        }
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[256];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) break;
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);  // the signal still takes its course
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_TRUE(same_modes(after, before));
    ASSERT_GE(out.size(), restore_tail.size());
    EXPECT_EQ(out.substr(out.size() - restore_tail.size()), restore_tail);
    close(master);
    close(slave);
}

}  // namespace

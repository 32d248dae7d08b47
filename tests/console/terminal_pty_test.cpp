// The real program on a pseudo-terminal: every way out leaves the terminal
// as it found it (modes, cursor, main screen), resizes repaint, a small
// window shows the notice, Ctrl-Z restores and continuing repaints. Waits
// have generous limits and nothing here measures time.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal.h"
#include "console/terminal/terminal_backend.h"
#include "headless.h"
#include "pty_program.h"
#include "sample_data.h"

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

using dptest::PtyProgram;
using dptest::expect_restored;
using dptest::restore_tail;
using dptest::same_modes;
using dptest::waiting_texts;

// Ends the program with SIGTERM: status 128 + 15, the terminal restored.
void end_with_sigterm(PtyProgram& p, const char* how) {
    p.signal(SIGTERM);
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << how;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << how;
    expect_restored(p, how);
}

// Where a case acts: at the run-again prompt, at the opening's wait for
// the SPACEBAR, or while the introduction is being typed.
enum class Moment { prompt, waiting, typing };

// Brings the program to the moment.
void reach(PtyProgram& p, Moment when) {
    if (when == Moment::prompt) {
        p.reach_prompt();
        return;
    }
    const std::size_t mark = p.reach_waiting_screen();
    if (when == Moment::typing) {
        p.send(" ");
        // The control line replaces the maker's notice as the typing begins.
        ASSERT_TRUE(p.wait_for("the Enter key to Quit", mark)) << p.error_text();
    }
}

TEST(TerminalPty, EveryWayOutRestoresTheTerminal) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        Moment when;
        int signo;          // sent to the program, or 0
        std::string keys;   // typed, or ""
        int exit_status;    // expected exit status
        bool error_line;    // one error line on stderr
    };
    dptest::TempDir dir;
    const std::string recording = dir.path() + "/limited.cast";
    // Typing runs at the normal pace, so that the signal surely comes mid-sentence.
    std::vector<Case> cases = {
        {"normal end", {"--speed", "100"}, Moment::prompt, 0, "x", 0, false},  // any key but R and Enter ends it
        // The recording's file may grow to 1 KB: its first frame fails to be
        // written once the terminal is taken.
        {"error report", {"--speed", "100", "--record", recording}, Moment::waiting, 0, "", 1, true},
        {"SIGTERM", {"--speed", "100"}, Moment::waiting, SIGTERM, "", 128 + SIGTERM, false},
        {"Ctrl-C", {"--speed", "100"}, Moment::waiting, 0, "\x03", 128 + SIGINT, false},  // ISIG stays on
        {"SIGHUP", {"--speed", "100"}, Moment::waiting, SIGHUP, "", 128 + SIGHUP, false},
        {"SIGQUIT", {"--speed", "100"}, Moment::waiting, SIGQUIT, "", 128 + SIGQUIT, false},
        {"SIGINT while typing", {}, Moment::typing, SIGINT, "", 128 + SIGINT, false},
        {"SIGTERM while typing", {}, Moment::typing, SIGTERM, "", 128 + SIGTERM, false},
        {"SIGHUP while typing", {}, Moment::typing, SIGHUP, "", 128 + SIGHUP, false},
    };
    // Every other signal whose default action ends the process restores
    // the terminal too and ends with 128 + N.
    const int more[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX};
    for (const int signo : more) {
        const std::string name = strsignal(signo);  // (its buffer is reused by the next call)
        cases.push_back({name + " while typing", {}, Moment::typing, signo, "", 128 + signo, false});
        cases.push_back({name, {"--speed", "100"}, Moment::waiting, signo, "", 128 + signo, false});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit is inherited by the program and taken back at once.
        rlimit was{};
        getrlimit(RLIMIT_FSIZE, &was);
        if (c.error_line) {
            rlimit small = was;
            small.rlim_cur = 1024;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        PtyProgram p(c.args);
        setrlimit(RLIMIT_FSIZE, &was);
        if (!c.error_line) reach(p, c.when);
        if (c.signo) p.signal(c.signo);
        if (!c.keys.empty()) p.send(c.keys);
        const int status = p.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), c.exit_status) << c.name << "; stderr: " << p.error_text();
        expect_restored(p, c.name.c_str());
        const std::string err = p.error_text();
        if (c.error_line) {
            EXPECT_EQ(err, "dutyplanner-demo: cannot write recording " + recording + ": File too large\n");
            EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        } else {
            EXPECT_EQ(err, "") << c.name;
        }
    }
}

// The terminal closed under the program (its window closed): the program
// ends with the hang-up status, quietly, and nothing of it is left running
// in its session. (The terminal itself is gone, so there are no modes to check.)
TEST(TerminalPty, HangUpEndsTheProgramAndLeavesNothingRunning) {
    for (const Moment when : {Moment::waiting, Moment::typing}) {
        SCOPED_TRACE(when == Moment::waiting ? "waiting for a key" : "typing");
        PtyProgram p(when == Moment::waiting ? std::vector<std::string>{"--speed", "100"} : std::vector<std::string>{});
        reach(p, when);
        p.hang_up();
        const int status = p.wait_exit();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
        EXPECT_EQ(p.error_text(), "");
        EXPECT_EQ(kill(-p.pid(), 0), -1) << "a process is left in the program's group";
        EXPECT_EQ(errno, ESRCH);
    }
}

TEST(SmallWindowNotice, SaysExactlyWhatTheWindowLacks) {
    const std::vector<std::pair<console::TerminalSize, std::string>> cases = {
        {{80, 24}, "enlarge it by one row"},
        {{79, 25}, "enlarge it by one column"},
        {{132, 24}, "enlarge it by one row"},  // wide enough: only the row
        {{78, 50}, "enlarge it by 2 columns"},
        {{60, 20}, "enlarge it by 5 rows and 20 columns"},
        {{1, 1}, "enlarge it by 24 rows and 79 columns"},
        {{80, 25}, ""},
        {{200, 60}, ""},
    };
    for (const auto& [size, advice] : cases)
        EXPECT_EQ(console::enlarge_advice(size), advice) << size.cols << " x " << size.rows;
}

TEST(TerminalPty, SmallWindowShowsTheNoticeAndResizeRepaints) {
    PtyProgram p({"--speed", "100"}, 60, 20);
    ASSERT_TRUE(p.wait_for(dptest::small_notice_text, 0)) << p.error_text();
    EXPECT_NE(p.output().find("It is 60 x 20; the demonstration needs 80 x 25."), std::string::npos);
    EXPECT_NE(p.output().find("Please enlarge it by 5 rows and 20 columns."), std::string::npos);

    std::size_t mark = p.output().size();
    p.resize(80, 25);
    ASSERT_GE(p.wait_for(waiting_texts, mark), 0);
    EXPECT_NE(p.output().find("\x1b[2J", mark), std::string::npos);  // a whole repaint, cleared first

    // A larger window repaints too, the picture in its middle.
    mark = p.output().size();
    p.resize(100, 30);
    ASSERT_GE(p.wait_for(waiting_texts, mark), 0);
    EXPECT_NE(p.output().find("\x1b[2J", mark), std::string::npos);

    mark = p.output().size();
    p.resize(60, 20);
    ASSERT_TRUE(p.wait_for(dptest::small_notice_text, mark));
    mark = p.output().size();
    p.resize(80, 25);
    ASSERT_GE(p.wait_for(waiting_texts, mark), 0);
    EXPECT_EQ(p.output().find(dptest::small_notice_text, mark), std::string::npos);

    end_with_sigterm(p, "after resizes");
}

// In an 80 x 24 window the notice offers R, which asks the terminal for
// 80 x 25 (xterm's window operation). Where the window then takes that
// size, its former size is given back on every way off the screen (and
// asked for again after Ctrl-Z); where the request is ignored and the user
// sizes the window, nothing is given back; where the terminal may not take
// window operations (tmux), nothing is offered or asked.
TEST(TerminalPty, ANoticeOffersToResizeAndTheFormerSizeIsGivenBack) {
    const std::string ask = "\x1b[8;25;80t";
    const std::string give_back = "\x1b[8;24;80t";
    struct Case {
        const char* what;
        const char* term;
        bool tmux;
        bool offered;
        bool honoured;  // the window takes the size asked for
    };
    const std::vector<Case> cases = {
        {"xterm that resizes", "xterm-256color", false, true, true},
        {"xterm that ignores the request", "xterm", false, true, false},
        {"under tmux", "xterm-256color", true, false, false},
        {"GNU screen", "screen", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv = {"/usr/bin/env", std::string("TERM=") + c.term};
        if (c.tmux) argv.push_back("TMUX=/tmp/tmux-0/default,1,0");
        argv.push_back(DP_DEMO_BINARY);
        for (const auto& a : dptest::sample_data_args()) argv.push_back(a);
        argv.insert(argv.end(), {"--speed", "100"});
        PtyProgram p(PtyProgram::Command{argv}, 80, 24);
        ASSERT_TRUE(p.wait_for("Please enlarge it by one row.", 0)) << p.error_text();
        while (p.pump(200)) {
        }
        const std::size_t offer_at = p.output().size();
        EXPECT_EQ(p.output().find("Or press R to have the terminal resize it.") != std::string::npos, c.offered);
        std::size_t mark = p.output().size();
        p.send("R");
        if (!c.offered) {
            // R is no answer to anything here: the notice stays as it is.
            p.resize(80, 25);
            ASSERT_GE(p.wait_for(waiting_texts, mark), 0);
            EXPECT_EQ(p.output().find("\x1b[8;"), std::string::npos);
            end_with_sigterm(p, c.what);
            continue;
        }
        ASSERT_TRUE(p.wait_for("The terminal was asked to resize it;", mark));
        EXPECT_NE(p.output().find(ask, offer_at), std::string::npos);
        mark = p.output().size();
        p.resize(c.honoured ? 80 : 100, c.honoured ? 25 : 30);  // the terminal's doing, or the user's
        ASSERT_GE(p.wait_for(waiting_texts, mark), 0);
        if (c.honoured) {
            // Ctrl-Z gives the size back with the restore, and coming back
            // asks for it again.
            mark = p.output().size();
            p.send("\x1a");
            ASSERT_TRUE(p.wait_for(restore_tail + give_back, mark));
            ASSERT_TRUE(p.wait_for(ask, mark + restore_tail.size()));
            ASSERT_GE(p.wait_for(waiting_texts, mark), 0);
        }
        p.signal(SIGTERM);
        const int status = p.wait_exit();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
        const std::string tail = restore_tail + (c.honoured ? give_back : "");
        const std::string& out = p.output();
        ASSERT_GE(out.size(), tail.size());
        EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
        EXPECT_TRUE(same_modes(p.modes_now(), p.modes_before()));
    }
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
        const std::int64_t woken = backend.now() + 2;
        backend.sleep_until(woken);  // nothing reads the keys meanwhile but the backend
        EXPECT_GE(backend.now(), woken);
        const std::vector<std::string> expected = {"a", "b", console::extended_key(console::scan::up), "\r"};
        for (const auto& key : expected) EXPECT_EQ(backend.poll_key(), key);
        EXPECT_EQ(backend.poll_key(), "");

        ASSERT_EQ(write(master, "\x1b", 1), 1);  // a lone ESC: the wait ends once its timeout has passed
        backend.wait_for_key();
        EXPECT_EQ(backend.poll_key(), "\x1b");

        // A timed wait ends at its tick when no key comes, and as soon as one waits.
        const std::int64_t until = backend.now() + 3;
        EXPECT_FALSE(backend.wait_for_key_until(until));
        EXPECT_GE(backend.now(), until);
        ASSERT_EQ(write(master, "z", 1), 1);
        EXPECT_TRUE(backend.wait_for_key_until(backend.now() + 100'000));
        EXPECT_LT(backend.now(), until + 100'000);
        EXPECT_EQ(backend.poll_key(), "z");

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
    const auto limit = std::chrono::steady_clock::now() + dptest::pty_patience;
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

// A recording that grows past the file size limit: the write error is
// reported (SIGXFSZ does not kill the program raw), status 1, the terminal
// restored.
TEST(TerminalPty, RecordingPastTheFileSizeLimitIsAReportedWriteError) {
    dptest::TempDir dir;
    const std::string cast = dir.path() + "/x.cast";
    std::string command = "ulimit -f 40; exec '" + std::string(DP_DEMO_BINARY) + "'";
    for (const auto& a : dptest::sample_data_args()) command += " '" + a + "'";
    command += " --speed 50 --record '" + cast + "'";
    PtyProgram p(PtyProgram::Command{{"/bin/bash", "-c", command}});
    p.reach_waiting_screen();
    p.send(" ");  // the pass begins, and the recording soon reaches the limit
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = p.error_text();
    EXPECT_EQ(err, "dutyplanner-demo: cannot write recording " + cast + ": " + std::strerror(EFBIG) + "\n");
    expect_restored(p, "file too large");
}

// While it runs, the terminal does no flow control (Ctrl-S reaches the
// program) and no output processing (a line feed is one byte), and Ctrl-S
// freezes the typing at once until any key.
TEST(TerminalPty, CtrlSFreezesTheTypingUntilAnyKey) {
    PtyProgram p({"--speed", "20"});
    reach(p, Moment::typing);
    const termios raw = p.modes_now();
    EXPECT_EQ(raw.c_iflag & IXON, 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_NE(raw.c_lflag & ISIG, 0u);
    // Its waits end on their ticks: it asks the kernel for the least timer
    // slack (Linux shows it in /proc; elsewhere there is nothing to see).
    if (std::ifstream slack("/proc/" + std::to_string(p.pid()) + "/timerslack_ns"); slack) {
        long ns = -1;
        slack >> ns;
        EXPECT_EQ(ns, 1);
    }

    p.send("\x13");
    // What was under way comes out, then nothing, however long one waits.
    for (int i = 0; i < 100 && p.pump(300); ++i) {
    }
    const std::size_t frozen = p.output().size();
    EXPECT_FALSE(p.pump(1500)) << "still typing while frozen";
    EXPECT_EQ(p.output().size(), frozen);
    p.send("x");  // any key
    EXPECT_TRUE(p.pump(1500)) << "the typing did not go on";
    end_with_sigterm(p, "after the freeze");
}

// Nobody reads the terminal: frames never block the program, so a
// terminating signal ends it at once; the restore waits a second at most
// for the terminal. With a reader that comes back within the second, the
// restore reaches the terminal whole, also when the terminal was made
// non-blocking before the start.
TEST(TerminalPty, StalledReaderNeitherHoldsTheProgramNorLosesTheRestore) {
    struct Case {
        const char* name;
        bool nonblocking;
        bool reader_returns;
    };
    const Case cases[] = {
        {"reader back in time", false, true},
        {"reader back in time, non-blocking terminal", true, true},
        {"reader gone for good", false, false},
        {"reader gone for good, non-blocking terminal", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProgram p({"--speed", "100"}, 80, 25, dptest::PtyStart{c.nonblocking});
        reach(p, Moment::typing);
        // Stop reading; resizes make it repaint whole, so the terminal's
        // buffer fills soon. Full: nothing more comes for half a second.
        int last = -1;
        int still = 0;
        for (int i = 0; i < 400 && still < 5; ++i) {
            p.resize(i % 2 ? 81 : 80, 25);
            poll(nullptr, 0, 100);
            const int now = p.unread();
            still = now == last ? still + 1 : 0;
            last = now;
        }
        ASSERT_EQ(still, 5) << "the terminal never filled";
        p.resize(80, 25);
        p.signal(SIGTERM);
        if (c.reader_returns) {
            poll(nullptr, 0, 300);
            const int status = p.wait_exit();
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
            expect_restored(p, c.name);
        } else {
            const int status = p.wait_exit(false);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
            EXPECT_TRUE(same_modes(p.modes_now(), p.modes_before()));
        }
        EXPECT_EQ(p.error_text(), "");
        const int flags = fcntl(p.slave_fd(), F_GETFL);
        EXPECT_EQ((flags & O_NONBLOCK) != 0, c.nonblocking) << "the terminal's blocking mode changed";
    }
}

}  // namespace

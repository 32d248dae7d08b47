/*
 * Runs a program on a pseudo-terminal and plays the user and the terminal at its other end. start
 * forks the child onto the slave side; read_some is the one place where output is taken in, and it
 * also sends due answers to attribute requests and notices the child's exit. wait_for, wait_exit
 * and deliver_answers are loops around it, so answers go out only while one of them runs. The
 * parent keeps its own slave descriptor open, which lets modes and unread input be examined after
 * the program has ended.
 */
#include "pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "sample_data.h"

namespace dptest {

bool same_modes(const termios& a, const termios& b) {
    // Of the control characters only VMIN and VTIME are compared, and line speeds are left out.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
           a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

PtyProgram::PtyProgram(std::vector<std::string> args, int cols, int rows, PtyStart how) {
    std::vector<std::string> argv = {DP_DEMO_BINARY};
    const auto data = sample_data_args();
    argv.insert(argv.end(), data.begin(), data.end());
    argv.insert(argv.end(), args.begin(), args.end());
    start(std::move(argv), cols, rows, how);
}

PtyProgram::PtyProgram(Command command, int cols, int rows, PtyStart how) {
    start(std::move(command.argv), cols, rows, how);
}

void PtyProgram::start(std::vector<std::string> argv_store, int cols, int rows, PtyStart how) {
    // By default the far end answers at once and in one piece. A later call replaces it, along
    // with any answers still waiting.
    answer_requests({});
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
    // Taken before the fork, so these are the modes the program finds and should be compared with
    // at its end.
    tcgetattr(slave_, &before_);
    int err[2];
    if (pipe(err) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> argv;
    for (auto& a : argv_store) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        setsid();
        // Only a session leader without a terminal can take one, so setsid has to come first.
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(err[1], 2);
        // The flag belongs to the open file description, so it also holds for descriptor 1 and for
        // the parent's slave_.
        if (how.nonblocking) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
        close(master_);
        close(err[0]);
        // A fixed environment keeps the output from depending on the settings of whoever runs the
        // tests.
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("NO_COLOR");
        unsetenv("COLORTERM");
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(err[1]);
    err_ = err[0];
    // Lets error_text take what is there and return instead of waiting for the program to end.
    fcntl(err_, F_SETFL, O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
    // A child already reaped is left alone, as its process id may belong to another process by
    // now.
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    close(slave_);
    close(err_);
}

// Returns the index of the first text in list order that is found at or after from, even if a
// later one appeared earlier in the output; -1 on exit or timeout.
int PtyProgram::wait_for(const std::vector<std::string>& texts, std::size_t from) {
    const auto limit = std::chrono::steady_clock::now() + pty_patience;
    for (;;) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (out_.find(texts[i], from) != std::string::npos) return static_cast<int>(i);
        // A false read_some may just mean 500 ms of silence, so only an exit or the limit ends the
        // search.
        if (std::chrono::steady_clock::now() > limit || !read_some(500)) {
            if (exited_ || std::chrono::steady_clock::now() > limit) return -1;
        }
    }
}

std::size_t PtyProgram::reach_waiting_screen() {
    EXPECT_GE(wait_for(waiting_texts, 0), 0) << "no picture; stderr: " << error_text();
    // The size serves as a from for later waits, so that they match only output written after this
    // point.
    return out_.size();
}

void PtyProgram::reach_prompt() {
    const int seen = wait_for(waiting_texts, 0);
    ASSERT_GE(seen, 0) << "no picture; stderr: " << error_text();
    // Index 0 wins when both texts are present, so the second is looked for separately before a
    // key is sent.
    if (seen == 0 && out_.find(waiting_texts[1]) == std::string::npos) {
        const std::size_t mark = out_.size();
        send(" ");
        ASSERT_TRUE(wait_for(waiting_texts[1], mark)) << "no run-again prompt";
    }
}

void PtyProgram::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // The terminal may take only part of the bytes, so the rest is offered again.
        const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) {
            ADD_FAILURE() << "cannot write to the terminal";
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

void PtyProgram::resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    // When the size changes, the kernel sends SIGWINCH to the terminal's foreground process group.
    ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyProgram::signal(int signo) { kill(pid_, signo); }

void PtyProgram::hang_up() {
    close(master_);
    // The -1 stops the destructor from closing the descriptor twice and makes unread return 0.
    master_ = -1;
}

int PtyProgram::wait_exit(bool read) {
    const auto limit = std::chrono::steady_clock::now() + pty_patience;
    while (!exited_) {
        // read_some may also have collected the exit; both store the raw wait status in
        // last_status_, to be taken apart with WIFEXITED and its kin.
        if (waitpid(pid_, &last_status_, WNOHANG) == pid_) {
            exited_ = true;
            break;
        }
        if (std::chrono::steady_clock::now() > limit) {
            ADD_FAILURE() << "the program did not end";
            return -1;
        }
        if (read) read_some(100);
        else poll(nullptr, 0, 20);
    }
    // Output written just before the exit can still wait in the terminal, so it is drained without
    // waiting.
    while (read && read_some(0)) {
    }
    return last_status_;
}

int PtyProgram::unread() const {
    int n = 0;
    if (master_ < 0 || ioctl(master_, FIONREAD, &n) != 0) return 0;
    return n;
}

termios PtyProgram::modes_now() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

std::string PtyProgram::error_text() {
    char buf[512];
    ssize_t n;
    while ((n = read(err_, buf, sizeof buf)) > 0) err_text_.append(buf, static_cast<std::size_t>(n));
    return err_text_;
}

bool PtyProgram::read_some(int timeout_ms) {
    using Clock = AnsweringFarEnd::Clock;
    const auto limit = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // Answers due go out first; a wait ends when the next one is due.
        auto until = limit;
        if (far_end_) {
            far_end_->send_due(master_);
            if (const auto due = far_end_->next_due()) until = std::min(until, *due);
        }
        // Rounded up, because 0.4 ms cut to 0 would make poll spin until the answer is due.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) > 0 && (p.revents & POLLIN)) {
            char buf[4096];
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) return false;
            const std::size_t from = out_.size();
            out_.append(buf, static_cast<std::size_t>(n));
            // Runs after the append, so that a request cut in two by separate reads is seen whole
            // in out_.
            if (far_end_) far_end_->read(out_, from);
            return true;
        }
        // A wait cut short for a due answer goes round again; only the full timeout reaches the
        // exit check.
        if (Clock::now() >= limit) {
            if (!exited_ && waitpid(pid_, &last_status_, WNOHANG) == pid_) exited_ = true;
            return false;
        }
    }
}

void PtyProgram::answer_requests(FarEnd link) { far_end_ = std::make_unique<AnsweringFarEnd>(std::move(link)); }

void PtyProgram::deliver_answers() {
    while (far_end_ && far_end_->in_flight()) read_some(100);
}

std::string PtyProgram::unread_input() {
    // In canonical mode a line not yet ended cannot be read: the modes are
    // made raw for the read, then put back.
    termios was{};
    tcgetattr(slave_, &was);
    termios raw = was;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    // TCSANOW keeps the queued input, which TCSAFLUSH would discard. With VMIN and VTIME at 0,
    // read returns at once when nothing is left.
    tcsetattr(slave_, TCSANOW, &raw);
    std::string in;
    char buf[256];
    for (ssize_t n = read(slave_, buf, sizeof buf); n > 0; n = read(slave_, buf, sizeof buf))
        in.append(buf, static_cast<std::size_t>(n));
    tcsetattr(slave_, TCSANOW, &was);
    return in;
}

pid_t PtyProgram::foreground_group() const { return tcgetpgrp(master_); }

// Looks only at output already read, so the program should have ended and been drained, as
// wait_exit does when reading.
void expect_restored(PtyProgram& p, const char* how) {
    EXPECT_TRUE(same_modes(p.modes_now(), p.modes_before())) << how;
    const std::string& out = p.output();
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos) << how;  // the alternate screen was used
    // Guards the subtraction below, which would wrap around for output shorter than the tail.
    ASSERT_GE(out.size(), restore_tail.size()) << how;
    EXPECT_EQ(out.substr(out.size() - restore_tail.size()), restore_tail) << how;
}

}  // namespace dptest

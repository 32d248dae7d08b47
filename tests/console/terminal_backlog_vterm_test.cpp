// The terminal backend on a pseudo-terminal whose reader falls behind:
// frames do not queue up (each present while the terminal is busy only
// replaces the screen to show), keys are read all the while, and once the
// reader catches up the terminal shows exactly the newest screen; the
// restore still reaches a reader that comes back within its patience and
// does not hold the program when none does. On a reader that keeps
// reading, slowly, the stale frames the kernel queued are thrown away once
// the link is timed, and later frames go at its pace.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "attribute_requests.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/renderer.h"
#include "console/terminal/terminal.h"
#include "console/terminal/terminal_backend.h"
#include "pty_program.h"
#include "vterm_emulator.h"

namespace {

const console::RenderOptions render{console::ColorMode::ansi256, console::GlyphMode::utf8, true};

// A screen unlike the one before it: every cell another character and
// colour, so that each frame is nearly a whole repaint.
console::Screen busy_screen(int n) {
    console::Screen s;
    for (int row = 1; row <= 24; ++row) {
        s.set_color((row + n) % 16, (row * 3 + n) % 8);
        s.locate(row, 1);
        std::string line;
        for (int col = 1; col <= 80; ++col) line += static_cast<char>('!' + (row * 7 + col + n * 13) % 90);
        s.print(row == 24 ? line.substr(0, 79) : line);
    }
    return s;
}

// Reads what waits on the master side, without blocking.
std::string read_all(int master) {
    std::string out;
    char buf[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return out;
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

// Where the terminal, after all of `bytes`, does not show `want` ("" when
// it shows it exactly).
std::string difference_shown(const std::string& bytes, const console::Screen& want) {
    dptest::Emulator em;
    em.feed(bytes);
    return dptest::first_difference(em, want, render);
}

class Backlog : public ::testing::Test {
protected:
    void SetUp() override {
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = 25;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
        tcgetattr(slave_, &before_);
    }
    void TearDown() override {
        close(master_);
        close(slave_);
    }
    // Presents busy screens until the terminal stops taking them; the
    // number of the last one.
    int back_up(console::TerminalBackend& backend, int from) {
        int n = from;
        while (!backend.frame_waiting() && n < from + 1000) backend.present(busy_screen(++n));
        EXPECT_TRUE(backend.frame_waiting()) << "the terminal never backed up";
        return n;
    }

    int master_ = -1;
    int slave_ = -1;
    termios before_{};
};

TEST_F(Backlog, ABackedUpTerminalEndsWithTheNewestScreenAndNoKeyIsLost) {
    console::Terminal terminal(slave_, slave_);
    terminal.open();
    console::TerminalBackend backend(terminal, {100.0, false, render, {}});
    int n = back_up(backend, 0);
    // Many more screens while nobody reads: none of them waits in a queue.
    const std::string typed = "ab\x1b[A\r";
    ASSERT_EQ(write(master_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i) {
        backend.present(busy_screen(++n));
        for (std::string k = backend.poll_key(); !k.empty(); k = backend.poll_key()) keys.push_back(k);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", console::extended_key(console::scan::up), "\r"}));
    const console::Screen newest = busy_screen(n);

    // The reader catches up.
    std::string out;
    for (int i = 0; i < 10000 && (backend.frame_waiting() || terminal.backed_up()); ++i) {
        out += read_all(master_);
        backend.poll_key();
    }
    ASSERT_FALSE(backend.frame_waiting());
    out += read_all(master_);

    // A renderer that sent every frame whole would have sent far more.
    console::Renderer every(render);
    std::size_t queued = 0;
    for (int i = 1; i <= n; ++i) queued += every.render(busy_screen(i)).size();
    EXPECT_LT(out.size(), queued / 4);

    EXPECT_EQ(difference_shown(out, newest), "");
    terminal.restore();
}

TEST_F(Backlog, ASlowReaderIsPacedAndEndsWithExactlyTheNewestScreen) {
    console::Terminal terminal(slave_, slave_);
    terminal.open();
    console::TerminalBackend backend(terminal, {100.0, false, render, {}});
    // A reader that takes 512 bytes every 20 ms: 25 KB a second, far less
    // than a nearly whole new screen at every tick at speed 100.
    std::string out;
    std::mutex out_mutex;
    std::atomic<bool> slow{true};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        char buf[4096];
        while (!done) {
            const std::size_t want = slow ? 512 : sizeof buf;
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 5) > 0) {
                const ssize_t n = read(master_, buf, want);
                if (n > 0) {
                    const std::lock_guard<std::mutex> lock(out_mutex);
                    out.append(buf, static_cast<std::size_t>(n));
                }
            }
            if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    int n = 0;
    bool paced = false;
    console::Renderer every(render);
    std::size_t queued = 0;  // what sending every frame whole would cost
    for (int i = 0; i < 2000 && !(paced && i > 200); ++i) {
        backend.present(busy_screen(++n));
        queued += every.render(busy_screen(n)).size();
        backend.sleep_until(backend.now() + 1);
        paced = paced || backend.pacer().pacing();
    }
    EXPECT_TRUE(paced) << "the pacer never timed the link";
    const console::Screen newest = busy_screen(n);
    // The reader speeds up; the held-back frame goes out.
    slow = false;
    for (int i = 0; i < 2000 && (backend.frame_waiting() || terminal.backed_up()); ++i)
        backend.sleep_until(backend.now() + 1);
    ASSERT_FALSE(backend.frame_waiting());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = true;
    reader.join();
    out += read_all(master_);

    EXPECT_LT(out.size(), queued / 4);
    EXPECT_EQ(difference_shown(out, newest), "");
    terminal.restore();
}

// A terminal at the master side that answers requests for its attributes
// as it reads them, at most `chunk` bytes every 10 ms while slow.
class AnsweringReader {
public:
    AnsweringReader(int master, std::size_t chunk) : master_(master), chunk_(chunk) {
        thread_ = std::thread([this] { run(); });
    }
    ~AnsweringReader() { stop(); }
    void go_fast() { slow_ = false; }
    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::string output() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return out_;
    }
    int answers() const { return answers_; }

private:
    void run() {
        char buf[65536];
        while (!done_) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 5) > 0) {
                const ssize_t n = read(master_, buf, slow_ ? chunk_ : sizeof buf);
                if (n > 0) {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    const std::size_t from = out_.size();
                    out_.append(buf, static_cast<std::size_t>(n));
                    for (std::size_t k = dptest::attribute_requests(out_, from); k > 0; --k) {
                        const std::string_view a = dptest::attribute_answer;
                        if (write(master_, a.data(), a.size()) == static_cast<ssize_t>(a.size())) ++answers_;
                    }
                }
            }
            if (slow_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    int master_;
    std::size_t chunk_;
    std::thread thread_;
    std::mutex mutex_;
    std::string out_;
    std::atomic<bool> slow_{true};
    std::atomic<bool> done_{false};
    std::atomic<int> answers_{0};
};

// The first screen on a quick link, as the opening notice is: the
// terminal's first answer shows that it answers, and the requests that
// follow it alone time the way. What the reader read.
std::string answer_first_screen(int master, console::TerminalBackend& backend) {
    AnsweringReader reader(master, 1 << 16);
    reader.go_fast();
    backend.present(busy_screen(1));
    for (int i = 0; i < 2000 && !(backend.replies().answers() && !backend.replies().awaiting()); ++i)
        backend.sleep_until(backend.now() + 1);
    EXPECT_TRUE(backend.replies().answers()) << "the first request was never answered";
    reader.stop();
    return reader.output() + read_all(master);
}

TEST_F(Backlog, ATerminalThatAnswersLateIsKeptAFrameBehindAtMost) {
    console::Terminal terminal(slave_, slave_);
    terminal.open();
    console::TerminalBackend backend(terminal, {100.0, false, render, {}});
    const std::string first = answer_first_screen(master_, backend);
    int n = 1;

    // Then 256 bytes every 10 ms, while nearly a whole new screen comes at
    // every tick at speed 100 and keys are typed.
    AnsweringReader slow(master_, 256);
    bool held = false;
    std::vector<std::string> keys;
    for (int i = 0; i < 1500; ++i) {
        if (i == 700) {
            ASSERT_EQ(write(master_, "xy", 2), 2);
        }
        backend.present(busy_screen(++n));
        backend.sleep_until(backend.now() + 1);
        for (std::string k = backend.poll_key(); !k.empty(); k = backend.poll_key()) keys.push_back(k);
        held = held || backend.replies().holding();
    }
    EXPECT_TRUE(held) << "the late answers never held a frame back";
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "y"})) << "a key lost, or an answer taken for a key";
    EXPECT_GT(slow.answers(), 3);
    const console::Screen newest = busy_screen(n);
    const std::size_t read_while_slow = slow.output().size();
    slow.go_fast();
    for (int i = 0; i < 5000 && (backend.frame_waiting() || terminal.backed_up()); ++i)
        backend.sleep_until(backend.now() + 1);
    ASSERT_FALSE(backend.frame_waiting());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    slow.stop();
    // The kernel would have queued some 20 KB of stale frames; paced by the
    // answers, what was still on the way was a frame or so, and the newest
    // screen came after it.
    EXPECT_LT(slow.output().size() - read_while_slow, 8000u);
    EXPECT_EQ(difference_shown(first + slow.output(), newest), "");
    terminal.restore();
}

TEST_F(Backlog, AnAnswerOwedOnLeavingIsTakenAndKeysBehindItStayForTheShell) {
    struct Case {
        const char* name;
        bool answered_before;  // the terminal has answered once, at once
        std::vector<std::pair<int, std::string>> pieces;  // written after so many ms from leaving
    };
    const Case cases[] = {
        {"answered before", true, {{100, "\x1b[?6cls\r"}}},
        {"before any answer, a long answer late", false, {{600, "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28cls\r"}}},
        {"split, its rest late", true, {{100, "\x1b"}, {700, "[?62;22cls\r"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        read_all(master_);
        console::Terminal terminal(slave_, slave_);
        terminal.open();
        console::TerminalBackend backend(terminal, {100.0, false, render, {}});
        if (c.answered_before) answer_first_screen(master_, backend);
        // Another request, answered only once the program is on its way
        // out, with keys typed behind the answer.
        backend.present(busy_screen(2));
        ASSERT_TRUE(backend.replies().awaiting());
        std::thread late([&] {
            int at = 0;
            for (const auto& [ms, bytes] : c.pieces) {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms - at));
                at = ms;
                EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            }
        });
        terminal.restore();
        late.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // What the shell reads next: the keys, and nothing of the answer.
        std::string left;
        char buf[64];
        const int flags = fcntl(slave_, F_GETFL);
        fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
        for (ssize_t got = read(slave_, buf, sizeof buf); got > 0; got = read(slave_, buf, sizeof buf))
            left.append(buf, static_cast<std::size_t>(got));
        fcntl(slave_, F_SETFL, flags);
        EXPECT_EQ(left, "ls\r");
    }
}

TEST_F(Backlog, TheRestoreWaitsForAReaderThatComesBackAndNotForOneThatDoesNot) {
    for (const bool reader_returns : {true, false}) {
        SCOPED_TRACE(reader_returns ? "reader comes back" : "reader gone");
        read_all(master_);
        console::Terminal terminal(slave_, slave_);
        terminal.open();
        console::TerminalBackend backend(terminal, {100.0, false, render, {}});
        back_up(backend, 0);
        std::string out;
        std::thread reader;
        if (reader_returns)
            reader = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                for (int i = 0; i < 200; ++i) {
                    out += read_all(master_);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        terminal.restore();
        if (reader.joinable()) reader.join();
        termios after{};
        tcgetattr(slave_, &after);
        EXPECT_TRUE(dptest::same_modes(after, before_));
        if (reader_returns) {
            ASSERT_GE(out.size(), dptest::restore_tail.size());
            EXPECT_EQ(out.substr(out.size() - dptest::restore_tail.size()), dptest::restore_tail);
        }
    }
}

}  // namespace

// The real program in a window larger than 80 x 25, its output played into
// libvterm as the user's terminal would show it: the picture in the
// window's middle, nothing painted outside it at any moment of a pass, the
// picture moved to the new middle when the window is resized, and the
// recording the same 80 x 25 recording a headless run makes.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cast_reader.h"
#include "child_process.h"
#include "headless.h"
#include "pty_program.h"
#include "sample_data.h"
#include "vterm_emulator.h"

namespace {

using dptest::Emulator;
using dptest::PtyProgram;

struct Window {
    int cols;
    int rows;
    int left;  // columns and rows before the picture
    int top;
};

// The first cell outside the picture that shows something painted, or "".
std::string painted_outside(const Emulator& em, const Window& w) {
    for (int row = 1; row <= em.rows(); ++row)
        for (int col = 1; col <= em.cols(); ++col) {
            const bool inside = row > w.top && row <= w.top + 25 && col > w.left && col <= w.left + 80;
            if (!inside && !em.untouched(row, col))
                return "(" + std::to_string(row) + "," + std::to_string(col) + ") painted";
        }
    return "";
}

// The first cell of the picture where `big` (the picture at w's place)
// differs from `small` (an 80 x 25 terminal), or "".
std::string picture_difference(const Emulator& big, const Window& w, const Emulator& small) {
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            const VTermScreenCell a = big.cell(row + w.top, col + w.left);
            const VTermScreenCell b = small.cell(row, col);
            const bool same = big.char_at(row + w.top, col + w.left) == small.char_at(row, col) &&
                              big.rgb(a.bg) == small.rgb(b.bg) &&
                              (small.char_at(row, col) == U' ' || big.rgb(a.fg) == small.rgb(b.fg)) &&
                              a.attrs.reverse == b.attrs.reverse && a.attrs.blink == b.attrs.blink;
            if (!same) return "(" + std::to_string(row) + "," + std::to_string(col) + ") differs";
        }
    return "";
}

// What a recording shows once its output events are played into an 80 x
// 25 terminal, up to its closing reset where it is `closed`.
void replay(Emulator& em, const dptest::Cast& cast, bool closed) {
    for (std::size_t i = 0; i + (closed ? 1 : 0) < cast.events.size(); ++i) em.feed(cast.events[i].data);
}

// The data of a recording's output events, in order.
std::vector<std::string> event_data(const dptest::Cast& cast) {
    std::vector<std::string> data;
    for (const auto& e : cast.events) data.push_back(e.data);
    return data;
}

// The program's command line on the sample weeks, with args.
std::vector<std::string> demo_args(std::vector<std::string> args) {
    std::vector<std::string> argv = {DP_DEMO_BINARY};
    for (const auto& a : dptest::sample_data_args()) argv.push_back(a);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

TEST(TerminalWindow, AWholePassStaysInThePictureAndIsRecordedAsAtEightyByTwentyFive) {
    const std::vector<std::string> kiosk = {"--speed", "100", "--kiosk", "--passes", "1", "--colors", "256"};
    dptest::TempDir dir;
    const std::string headless_cast = dir.path() + "/headless.cast";
    std::vector<std::string> headless = demo_args(kiosk);
    headless.insert(headless.end(), {"--headless", "--record", headless_cast});
    ASSERT_EQ(dptest::run_process(headless).status, 0);
    const auto want = dptest::read_cast(dptest::read_file(headless_cast));
    ASSERT_EQ(want.error, "");

    for (const Window& w : {Window{132, 50, 26, 12}, Window{100, 30, 10, 2}}) {
        SCOPED_TRACE(std::to_string(w.cols) + " x " + std::to_string(w.rows));
        const std::string cast = dir.path() + "/" + std::to_string(w.cols) + ".cast";
        std::vector<std::string> args = kiosk;
        args.insert(args.end(), {"--record", cast});
        PtyProgram p(args, w.cols, w.rows);
        const int status = p.wait_exit();
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << p.error_text();
        dptest::expect_restored(p, "after a pass in a large window");

        // Every piece of the output as the terminal took it in: the
        // surround is never painted.
        const std::string& out = p.output();
        const std::string shown = out.substr(0, out.size() - dptest::restore_tail.size());
        Emulator em(w.rows, w.cols);
        std::string fault;
        constexpr std::size_t piece = 2048;
        for (std::size_t at = 0; at < shown.size() && fault.empty(); at += piece) {
            em.feed(std::string_view(shown).substr(at, piece));
            fault = painted_outside(em, w);
            if (!fault.empty()) fault = "after byte " + std::to_string(at) + ": " + fault;
        }
        EXPECT_EQ(fault, "");

        // The recording is the headless one, frame for frame, and shows the
        // picture the window showed last.
        const auto got = dptest::read_cast(dptest::read_file(cast));
        ASSERT_EQ(got.error, "");
        EXPECT_NE(got.header.find("\"width\": 80, \"height\": 25"), std::string::npos);
        EXPECT_EQ(event_data(got), event_data(want));
        Emulator small;
        replay(small, got, true);
        EXPECT_EQ(picture_difference(em, w, small), "");
    }
}

TEST(TerminalWindow, ThePictureFollowsTheWindowWhenItIsResized) {
    dptest::TempDir dir;
    const std::string cast = dir.path() + "/resized.cast";
    PtyProgram p({"--speed", "100", "--colors", "256", "--record", cast}, 132, 50);
    std::size_t mark = p.reach_waiting_screen();
    Emulator em(50, 132);
    std::size_t fed = 0;
    auto feed = [&] {
        em.feed(std::string_view(p.output()).substr(fed));
        fed = p.output().size();
    };
    auto check = [&](const Window& w) {
        while (p.pump(200)) {
        }
        feed();
        EXPECT_EQ(painted_outside(em, w), "");
        Emulator small;
        replay(small, dptest::read_cast(dptest::read_file(cast)), false);
        EXPECT_EQ(picture_difference(em, w, small), "");
    };
    check({132, 50, 26, 12});
    // Smaller, then larger again, then too small and back: each time the
    // picture stands in the middle of the window it has.
    for (const Window& w : {Window{100, 30, 10, 2}, Window{140, 45, 30, 10}, Window{70, 20, 0, 0}, Window{90, 28, 5, 1}}) {
        SCOPED_TRACE(std::to_string(w.cols) + " x " + std::to_string(w.rows));
        feed();
        mark = p.output().size();
        p.resize(w.cols, w.rows);
        em.resize(w.rows, w.cols);
        if (w.cols < 80) {
            ASSERT_TRUE(p.wait_for(dptest::small_notice_text, mark));
            continue;
        }
        ASSERT_GE(p.wait_for(dptest::waiting_texts, mark), 0);
        check(w);
    }
    p.signal(SIGTERM);
    p.wait_exit();
    dptest::expect_restored(p, "after resizes");
}

}  // namespace

// The real program on a pseudo-terminal under a storm: hundreds of window
// size changes and SIGWINCH while it types, with key sequences cut in the
// middle and bursts of invalid UTF-8 among them, and hundreds more while it
// waits at the run-again prompt. Everything it sent, played into a terminal
// emulator, then shows exactly the prompt screen of an undisturbed headless
// pass.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "headless.h"
#include "pty_program.h"
#include "sample_data.h"
#include "vterm_emulator.h"

namespace {

// The screen at the run-again prompt of a headless pass on the sample weeks.
console::Screen prompt_screen() {
    dptest::TempDir dir;
    dptest::copy_sample_weeks(dir.path());
    dptest::HeadlessDemo h;
    h.key(0, " ");
    h.run(stage::Scene::startup);
    return h.screen();
}

// Bytes that steer nothing (no SPACEBAR, Enter or signal key) and test the
// decoder: sequences cut in the middle, invalid UTF-8, and the rest of a cut.
const std::vector<std::string> bad_bytes = {
    "\x1b[1",                          // CSI cut after its parameter
    "\xff\xfe\xc0\xa0\x80\xbf\xf5",    // bytes no UTF-8 character has
    "\x1b",                            // a lone ESC
    "\xe2\x82",                        // a character cut after two bytes
    "\xed\xa0\x80\xe0\x80\x8d",        // a surrogate, an overlong Enter
    "7~",                              // the end of some cut sequence
    "\x1b[[",                          // Linux console function key, cut
};

TEST(TerminalStorm, ResizesAndBadBytesWhileTypingLeaveTheRightScreen) {
    const console::Screen want = prompt_screen();
    const console::RenderOptions render{console::ColorMode::ansi256, console::GlyphMode::utf8, true};

    dptest::PtyProgram p({"--speed", "100", "--colors", "256"});
    const std::size_t mark = p.reach_waiting_screen();
    p.send(" ");
    ASSERT_TRUE(p.wait_for("the Enter key to Quit", mark)) << p.error_text();  // typing has begun

    // Every 50th change waits until the notice of a small window is shown,
    // so that the storm surely reaches the program (to a size none of the
    // others has: the kernel signals no change to the size a window has
    // already); the others come as fast as they can, and are taken together
    // as they come. Ends at 80 x 25; the output's length before that change.
    const int sizes[][2] = {{100, 30}, {60, 20}, {81, 26}, {80, 24}, {132, 43}, {79, 25}, {80, 25}, {40, 10}};
    int notices_awaited = 0;
    auto storm = [&](int changes, bool with_bad_bytes) -> std::size_t {
        for (int i = 0; i < changes; ++i) {
            const auto& size = sizes[i % 8];
            p.resize(size[0], size[1]);  // the kernel sends SIGWINCH for each change
            if (i % 3 == 0) p.signal(SIGWINCH);
            if (with_bad_bytes && i < 70 && i % 10 == 0) p.send(bad_bytes[static_cast<std::size_t>(i / 10)]);
            while (p.pump(0)) {
            }
            if (i % 50 == 25) {
                const std::size_t before = p.output().size();
                p.resize(70, 22);
                EXPECT_TRUE(p.wait_for(dptest::small_notice_text, before)) << "change " << i;
                ++notices_awaited;
            }
        }
        const std::size_t before = p.output().size();
        p.resize(80, 25);
        return before;
    };

    // While it types, with bad bytes among the changes.
    storm(400, true);
    ASSERT_TRUE(p.wait_for(dptest::waiting_texts[1], mark)) << "no run-again prompt; stderr: " << p.error_text();
    // While it waits at the prompt, where nothing but the repaint after the
    // last change draws the screen again (a key would end the program).
    const std::size_t last_change = storm(200, false);
    // The prompt drawn again at 80 x 25 (what waits for the terminal when
    // the program ends is dropped: the restore clears the screen anyway).
    ASSERT_TRUE(p.wait_for(dptest::waiting_texts[1], last_change)) << "no repaint after the last change";
    p.send("x");
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << p.error_text();
    EXPECT_EQ(p.error_text(), "");
    dptest::expect_restored(p, "after the storm");

    const std::string& out = p.output();
    ASSERT_GT(out.size(), dptest::restore_tail.size());
    std::size_t notices = 0;
    for (std::size_t at = out.find(dptest::small_notice_text, mark); at != std::string::npos;
         at = out.find(dptest::small_notice_text, at + 1))
        ++notices;
    EXPECT_GE(notices, static_cast<std::size_t>(notices_awaited));
    std::cout << notices << " small-window notices during the storm\n";
    dptest::Emulator em;
    em.feed(std::string_view(out).substr(0, out.size() - dptest::restore_tail.size()));
    EXPECT_EQ(dptest::first_difference(em, want, render), "") << "the emulator shows:\n" << [&] {
        std::string rows;
        for (int r = 1; r <= 25; ++r) rows += em.row_text(r) + "\n";
        return rows;
    }();
}

}  // namespace

// The picture in a window larger than 80 x 25, judged by libvterm: placed in
// the window's middle, and nothing painted outside its cells at any frame
// (no erase reaching the window's edge, no clear in a colour), also after
// the window is resized; in an 80 x 25 window the bytes are what they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene_sequence.h"
#include "console/core/screen.h"
#include "console/terminal/renderer.h"
#include "headless.h"
#include "sample_data.h"
#include "vterm_emulator.h"

namespace {

using console::ColorMode;
using console::GlyphMode;
using console::RenderOptions;
using console::Screen;

struct Window {
    int cols;
    int rows;
    int left;  // where the picture should stand: columns and rows before it
    int top;
};

// 81 columns: the picture's last column is not the window's, so a row's
// blank end must not go out as an erase to the end of the line.
const std::vector<Window> windows = {{132, 50, 26, 12}, {100, 30, 10, 2}, {81, 26, 0, 0}, {133, 51, 26, 13}};

// The first cell outside the picture that shows something painted, or "".
std::string painted_outside(const dptest::Emulator& em, int left, int top) {
    for (int row = 1; row <= em.rows(); ++row)
        for (int col = 1; col <= em.cols(); ++col) {
            const bool inside = row > top && row <= top + Screen::rows && col > left && col <= left + Screen::cols;
            if (!inside && !em.untouched(row, col))
                return "(" + std::to_string(row) + "," + std::to_string(col) + ") painted";
        }
    return "";
}

// Every frame of a whole pass, rendered for `w` into an emulator of that
// size: the surround untouched and the picture whole at every frame.
void check_pass(const Window& w, const RenderOptions& mode) {
    dptest::HeadlessDemo h;
    h.key(0, " ");
    console::Renderer r(mode);
    r.set_window(w.cols, w.rows);
    dptest::Emulator em(w.rows, w.cols);
    std::size_t frames = 0;
    std::string fault;
    h.backend.add_observer([&](const Screen& s, std::int64_t) {
        em.feed(r.render(s));
        if (fault.empty()) {
            fault = painted_outside(em, w.left, w.top);
            if (fault.empty()) fault = dptest::first_difference(em, s, mode, w.top, w.left);
            if (!fault.empty()) fault = "frame " + std::to_string(frames) + ": " + fault;
        }
        ++frames;
    });
    h.run(stage::Scene::startup);
    EXPECT_GT(frames, 1000u);
    EXPECT_EQ(fault, "") << w.cols << " x " << w.rows;
}

TEST(RendererWindowVterm, EveryFrameOfAPassStaysInThePictureInTheMiddle) {
    dptest::TempDir dir;
    dptest::copy_sample_weeks(dir.path());
    for (const Window& w : windows) check_pass(w, {ColorMode::truecolor, GlyphMode::utf8, true});
    // Without colours the light panels are reverse video: none outside.
    check_pass(windows[0], {ColorMode::none, GlyphMode::ascii, true});
}

TEST(RendererWindowVterm, InAnEightyByTwentyFiveWindowTheBytesAreUnchanged) {
    dptest::TempDir dir;
    dptest::copy_sample_weeks(dir.path());
    dptest::HeadlessDemo h;
    h.key(0, " ");
    console::Renderer plain;
    console::Renderer sized;
    sized.set_window(80, 25);
    std::size_t differing = 0;
    h.backend.add_observer([&](const Screen& s, std::int64_t) { differing += plain.render(s) != sized.render(s); });
    h.run(stage::Scene::startup);
    EXPECT_EQ(differing, 0u);
}

TEST(RendererWindowVterm, AResizedWindowIsRepaintedAtTheNewPlace) {
    // The screen at the run-again prompt, and one change to it.
    dptest::TempDir dir;
    dptest::copy_sample_weeks(dir.path());
    dptest::HeadlessDemo h;
    h.key(0, " ");
    h.run(stage::Scene::startup);
    const Screen s = h.screen();
    Screen changed = s;
    changed.locate(10, 20);
    changed.print("changed after the resize");

    const RenderOptions mode{ColorMode::ansi256, GlyphMode::utf8, true};
    console::Renderer r(mode);
    dptest::Emulator em(50, 132);
    r.set_window(132, 50);
    em.feed(r.render(s));
    // Smaller, larger, then the same size again: the surround cleared in
    // the terminal's own colours, the picture in the middle.
    const std::vector<Window> steps = {{100, 30, 10, 2}, {132, 50, 26, 12}, {90, 40, 5, 7}, {90, 40, 5, 7}};
    for (const Window& w : steps) {
        SCOPED_TRACE(std::to_string(w.cols) + " x " + std::to_string(w.rows));
        em.resize(w.rows, w.cols);  // what the terminal keeps of the old picture stays where it was
        r.set_window(w.cols, w.rows);
        EXPECT_EQ(r.left(), w.left);
        EXPECT_EQ(r.top(), w.top);
        em.feed(r.render(s));
        EXPECT_EQ(painted_outside(em, w.left, w.top), "");
        EXPECT_EQ(dptest::first_difference(em, s, mode, w.top, w.left), "");
        em.feed(r.render(changed));  // and what follows goes to the new place
        EXPECT_EQ(painted_outside(em, w.left, w.top), "");
        EXPECT_EQ(dptest::first_difference(em, changed, mode, w.top, w.left), "");
        em.feed(r.render(s));
    }
}

}  // namespace

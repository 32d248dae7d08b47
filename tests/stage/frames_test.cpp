// The window frames: every cell each frame writes, by character and colour,
// that it writes nothing else (so nothing scrolls and insides stay), the
// colour it leaves current, and that it leaves the cursor's visibility.
#include "stage/frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/core/headless_backend.h"
#include "headless.h"

namespace {

using console::Cell;
using console::make_attribute;

// A screen whose every cell differs from its neighbours and from anything
// a frame writes, so any stray write or scroll shows.
void fill_pattern(console::Screen& s) {
    for (int r = 1; r <= console::Screen::rows; ++r)
        for (int c = 1; c <= console::Screen::cols; ++c)
            s.put_cell(r, c, Cell{static_cast<std::uint8_t>('A' + (r * 7 + c) % 26), make_attribute(2, 6)});
}

// The cell a frame must leave at (r, c), or nullopt when it must not touch it.
using Expect = std::function<std::optional<Cell>(int r, int c)>;

Cell cell(int ch, int fg, int bg) { return Cell{static_cast<std::uint8_t>(ch), make_attribute(fg, bg)}; }

// Double-line rectangle T..B x L..R in fg on blue; nothing else.
Expect double_box(int t, int b, int l, int r, int fg) {
    return [=](int row, int col) -> std::optional<Cell> {
        const bool top = row == t, bottom = row == b, left = col == l, right = col == r;
        if (row < t || row > b || col < l || col > r) return std::nullopt;
        if (top && left) return cell(201, fg, 1);
        if (top && right) return cell(187, fg, 1);
        if (bottom && left) return cell(200, fg, 1);
        if (bottom && right) return cell(188, fg, 1);
        if (top || bottom) return cell(205, fg, 1);
        if (left || right) return cell(186, fg, 1);
        return std::nullopt;
    };
}

// Half-block band T..B x L..R in 11 on blue; the menu frame blanks its
// inside in the foreground that was current (`blank_fg`).
Expect half_block(int t, int b, int l, int r, std::optional<int> blank_fg) {
    return [=](int row, int col) -> std::optional<Cell> {
        if (row < t || row > b || col < l || col > r) return std::nullopt;
        if (row == t) return cell(220, 11, 1);
        if (row == b) return cell(223, 11, 1);
        if (col == l) return cell(221, 11, 1);
        if (col == r) return cell(222, 11, 1);
        if (blank_fg) return cell(' ', *blank_fg, 1);
        return std::nullopt;
    };
}

// Cyan body rows T..T+3 x 2..77, black shadow in column 78 and row T+4.
Expect panel(int t) {
    return [=](int row, int col) -> std::optional<Cell> {
        if (row >= t && row <= t + 3 && col >= 2 && col <= 77) return cell(219, 3, 4);
        if (row == t + 4 && col >= 3 && col <= 78) return cell(223, 0, 1);
        if (col == 78 && row > t && row < t + 4) return cell(219, 0, 1);
        return std::nullopt;
    };
}

struct FrameCase {
    const char* name;
    void (*draw)(console::Console&);
    Expect expect;
    int left_fg;
    int left_bg;
};

// The foreground current before each frame; only the menu frame keeps it.
constexpr int prior_fg = 14;

std::vector<FrameCase> frame_cases() {
    return {
        {"full_screen_block_frame", stage::full_screen_block_frame, half_block(1, 23, 1, 80, std::nullopt), 11, 1},
        {"full_screen_double_frame", stage::full_screen_double_frame, double_box(1, 23, 1, 80, 12), 12, 1},
        {"lower_box", stage::lower_box, double_box(17, 24, 1, 80, 11), 11, 1},
        {"corner_box", stage::corner_box, double_box(21, 24, 48, 80, 11), 11, 1},
        {"middle_box", stage::middle_box, double_box(13, 17, 1, 80, 11), 11, 1},
        {"menu_frame", stage::menu_frame, half_block(3, 18, 26, 57, prior_fg), 11, 1},
        {"upper_panel", stage::upper_panel, panel(11), 0, 1},
        {"lower_panel", stage::lower_panel, panel(19), 0, 1},
    };
}

class FramesTest : public ::testing::Test {
protected:
    console::HeadlessBackend backend;
    console::Console con{backend};
};

// Every cell of the screen is compared, so a scroll (the boxes that reach
// row 24, column 80 included) or a write into a box's inside shows too.
TEST_F(FramesTest, EachFrameWritesExactlyItsCellsAndLeavesItsColour) {
    for (const auto& fc : frame_cases()) {
        SCOPED_TRACE(fc.name);
        auto& s = con.screen();
        fill_pattern(s);
        const console::Screen before = s;
        con.color(prior_fg, 5);
        con.locate(5, 5, true);
        fc.draw(con);
        for (int r = 1; r <= console::Screen::rows; ++r) {
            for (int c = 1; c <= console::Screen::cols; ++c) {
                const Cell want = fc.expect(r, c).value_or(before.cell(r, c));
                const Cell got = s.cell(r, c);
                ASSERT_EQ(got.ch, want.ch) << "at " << r << "," << c << "\n" << dptest::screen_text(s);
                ASSERT_EQ(got.attr, want.attr) << "at " << r << "," << c;
            }
        }
        EXPECT_EQ(s.fg(), fc.left_fg);
        EXPECT_EQ(s.bg(), fc.left_bg);
        EXPECT_TRUE(s.cursor_visible());

        // Drawing again changes nothing.
        const console::Screen once = s;
        con.color(prior_fg, 5);
        fc.draw(con);
        EXPECT_EQ(s, once);
    }
}

TEST_F(FramesTest, DoubleBoxKeepsTextPrintedInside) {
    con.color(7, 1);
    con.cls();
    con.locate(22, 50);
    con.print("Enter the start time");
    con.locate(14, 3);
    con.print("narration stays");
    stage::corner_box(con);
    stage::middle_box(con);
    EXPECT_EQ(dptest::row_text(con.screen(), 22, 50, 20), "Enter the start time");
    EXPECT_EQ(dptest::row_text(con.screen(), 14, 3, 15), "narration stays");
    EXPECT_EQ(dptest::fg_at(con.screen(), 22, 50), 7);
}

// The changes menu opens over the schedule grid: its inside is blanked on
// blue, the grid around it is untouched.
TEST_F(FramesTest, MenuFrameOverGridBlanksOnlyItsInside) {
    con.color(15, 1);
    con.cls();
    for (int r = 1; r <= 24; ++r) {
        con.locate(r, 1);
        con.print(std::string(80, static_cast<char>('0' + r % 10)));
    }
    const console::Screen grid = con.screen();
    stage::menu_frame(con);
    const auto& s = con.screen();
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            if (r >= 4 && r <= 17 && c >= 27 && c <= 56) {
                ASSERT_EQ(s.read_char(r, c), ' ') << r << "," << c;
                ASSERT_EQ(dptest::bg_at(s, r, c), 1) << r << "," << c;
            } else if (r < 3 || r > 18 || c < 26 || c > 57) {
                ASSERT_EQ(s.cell(r, c), grid.cell(r, c)) << r << "," << c;
            }
        }
    }
}

TEST_F(FramesTest, PanelsLeaveBlackOnBlueAndEndTheirShadowInAHalfBlock) {
    using Draw = void (*)(console::Console&);
    for (auto [draw, corner_row] : {std::pair<Draw, int>{stage::upper_panel, 15}, std::pair<Draw, int>{stage::lower_panel, 23}}) {
        con.color(7, 1);
        con.cls();
        draw(con);
        EXPECT_EQ(con.screen().read_char(corner_row, 78), 223);
        EXPECT_EQ(dptest::fg_at(con.screen(), corner_row, 78), 0);
        con.locate(1, 1);
        con.print("text");
        EXPECT_EQ(dptest::fg_at(con.screen(), 1, 1), 0);
        EXPECT_EQ(dptest::bg_at(con.screen(), 1, 1), 1);
    }
}

}  // namespace

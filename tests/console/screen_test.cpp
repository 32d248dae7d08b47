// The print rules of the text screen: pending wrap, fit rule, number
// format, zones, tab, scrolling inside the viewport, clearing, colours,
// cursor arguments.
#include <gtest/gtest.h>

#include <string>

#include "console/core/console_error.h"
#include "console/core/screen.h"
#include "headless.h"

namespace {

using console::End;
using console::Screen;
using dptest::row_text;

// A screen as start-up leaves it: 7 on 1, function-key line off, cleared.
Screen blue_screen() {
    Screen s;
    // Row 25 can only be addressed while the function-key line is off; locate(25, 1) throws
    // otherwise, and several cases here print there.
    s.function_key_line_off();
    s.set_color(7, 1);
    // Clearing fills cells with the current colours, so it has to come after set_color for the
    // blank screen to be 7 on 1.
    s.clear();
    return s;
}

// One print of length characters starting at row, col. With a wrap pending, the reported cursor is
// already column 1 of the next row, except on rows 24 and 25, where the row number stays.
struct WrapCase {
    const char* name;
    int row, col;
    int length;
    int want_row, want_col;  // reported cursor afterwards
    bool pending;
};

TEST(ScreenWrap, PendingPositionAfterColumn80NeverScrollsByItself) {
    const WrapCase cases[] = {
        {"79 chars on row 25", 25, 1, 79, 25, 80, false},
        {"80 chars on row 24 (viewport bottom)", 24, 1, 80, 24, 1, true},
        {"80 chars on row 25 (below viewport)", 25, 1, 80, 25, 1, true},
        {"80 chars on row 10", 10, 1, 80, 11, 1, true},
        {"1 char at column 80", 5, 80, 1, 6, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s = blue_screen();
        s.locate(1, 1);
        // Text on row 1 is the witness: a scroll of the default viewport would carry it away.
        s.print("top row");
        s.locate(c.row, c.col);
        s.print(std::string(static_cast<std::size_t>(c.length), 'x'));
        EXPECT_EQ(s.cursor_row(), c.want_row);
        EXPECT_EQ(s.cursor_col(), c.want_col);
        EXPECT_EQ(s.wrap_pending(), c.pending);
        EXPECT_EQ(row_text(s, 1, 1, 7), "top row");  // nothing scrolled
        // In each case col + length - 1 is at most 80, so the whole item can be read back from the
        // row it started on.
        EXPECT_EQ(row_text(s, c.row, c.col, c.length), std::string(static_cast<std::size_t>(c.length), 'x'));
    }
}

TEST(ScreenWrap, NextItemAfterPendingStartsOnFollowingRow) {
    Screen s = blue_screen();
    s.locate(5, 80);
    s.print("a");
    s.print("bc");
    EXPECT_EQ(s.read_char(5, 80), 'a');
    EXPECT_EQ(row_text(s, 6, 1, 2), "bc");
}

TEST(ScreenWrap, LineEndWhilePendingMovesOnlyOnce) {
    Screen s = blue_screen();
    s.locate(3, 1);
    // The line end uses up the pending wrap. If wrap and line end each moved the cursor, it would
    // land on row 5 instead of 4.
    s.print(std::string(80, '-'), End::line);
    EXPECT_EQ(s.cursor_row(), 4);
    EXPECT_EQ(s.cursor_col(), 1);
}

TEST(ScreenWrap, WrapAtViewportBottomScrollsOnlyTheViewport) {
    Screen s = blue_screen();
    s.set_viewport(10, 23);
    s.locate(10, 1);
    s.print("first");
    s.locate(24, 1);
    s.print("outside");
    s.locate(23, 78);
    s.print("abc");  // fills to column 80 of the bottom row
    s.print("de");   // wraps: the viewport scrolls
    // Row 9 lies just above the viewport, so "first" would turn up here if the scroll reached
    // beyond the top row.
    EXPECT_EQ(row_text(s, 9, 1, 5), "     ");
    EXPECT_EQ(row_text(s, 22, 78, 3), "abc");
    EXPECT_EQ(row_text(s, 23, 1, 2), "de");
    EXPECT_EQ(row_text(s, 24, 1, 7), "outside");
    EXPECT_EQ(row_text(s, 10, 1, 5), "     ");  // the old top row scrolled away
}

TEST(ScreenFit, ItemLongerThanRestOfLineStartsOnNextRow) {
    struct Case { int col; int length; int want_row; int want_col; };
    // The room left is 80 - col + 1, so column 75 leaves 6: ten characters move to row 4, six stay
    // on row 3.
    const Case cases[] = {
        {75, 10, 4, 1},  // 6 columns left: the item moves
        {75, 6, 3, 75},  // exactly fits
        {1, 100, 3, 1},  // longer than a line at column 1: no line end first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col * 1000 + c.length);
        Screen s = blue_screen();
        s.locate(3, c.col);
        s.print(std::string(static_cast<std::size_t>(c.length), 'y'));
        EXPECT_EQ(s.read_char(c.want_row, c.want_col), 'y');
        // The blank to the left proves that the item did not start earlier. Column 1 has no left
        // neighbour, and reading column 0 is out of range.
        if (c.want_col > 1) {
            EXPECT_EQ(s.read_char(c.want_row, c.want_col - 1), ' ');
        }
    }
}

TEST(ScreenNumbers, SignPositionDigitsAndTrailingBlank) {
    struct Case { long value; const char* text; };
    const Case cases[] = {{7, " 7 "}, {-12, "-12 "}, {0, " 0 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
    for (const auto& c : cases) {
        Screen s = blue_screen();
        s.locate(2, 1);
        s.print_number(c.value);
        EXPECT_EQ(row_text(s, 2, 1, static_cast<int>(std::string(c.text).size())), c.text);
    }
    Screen s = blue_screen();
    s.locate(2, 1);
    s.print_number(40);
    // On a cleared row a trailing blank looks like an untouched cell. Text printed straight after
    // it shows that the blank takes a column: " 40 " fills columns 1 to 4 and "text" starts at 5.
    s.print("text");
    EXPECT_EQ(row_text(s, 2, 1, 8), " 40 text");
    // A number counts as one item for the fit rule.
    s.locate(2, 78);
    // With its sign position and trailing blank the number is 5 characters long, but columns 78 to
    // 80 hold only 3, so it moves whole to row 3.
    s.print_number(123);
    EXPECT_EQ(row_text(s, 3, 1, 5), " 123 ");
}

TEST(ScreenZones, NextZoneStartsEvery14ColumnsOrEndsTheLine) {
    struct Case { int col; const char* text; int want_row; int want_col; };
    // Zones start at columns 1, 15, 29, 43 and 57. After "x" at column 50 the cursor is at 51, so
    // the next zone is 57; an empty item at column 14 still advances to 15.
    const Case cases[] = {
        {1, "ab", 5, 15}, {14, "", 5, 15}, {15, "x", 5, 29}, {50, "x", 5, 57},
        {57, "x", 6, 1},  // zone 71 would leave fewer than 14 columns
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        Screen s = blue_screen();
        s.locate(5, c.col);
        s.print(c.text, End::zone);
        EXPECT_EQ(s.cursor_row(), c.want_row);
        EXPECT_EQ(s.cursor_col(), c.want_col);
    }
}

TEST(ScreenTab, BlanksUpToColumnOrLineEndFirst) {
    struct Case { int col; int n; int want_row; int want_col; };
    const Case cases[] = {
        {5, 21, 7, 21},   // before the column: blanks up to it
        {30, 21, 8, 21},  // past it: next row first
        {21, 21, 7, 21},  // already there
        {5, 0, 8, 1},     // below 1 counts as 1: past it, next row
        {5, 90, 7, 10},   // beyond the width: modulo 80
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col * 100 + c.n);
        Screen s = blue_screen();
        s.locate(7, 1);
        // Filling the row with 79 characters makes the tab's blanks visible as overwritten cells,
        // and stopping short of column 80 leaves no wrap pending.
        s.print(std::string(79, 'z'));
        s.locate(7, c.col);
        s.tab(c.n);
        EXPECT_EQ(s.cursor_row(), c.want_row);
        EXPECT_EQ(s.cursor_col(), c.want_col);
        // Only a tab that moves right on row 7 writes blanks there; the cell just before the
        // target column must have lost its 'z'.
        if (c.want_row == 7 && c.want_col > c.col) {
            EXPECT_EQ(s.read_char(7, c.want_col - 1), ' ');
        }
    }
}

TEST(ScreenClear, InsideViewportBlanksViewportAndRow25Only) {
    Screen s = blue_screen();
    for (int r = 1; r <= 25; ++r) {
        s.locate(r, 1);
        s.print("row");
    }
    // Set after the rows are printed, so the background tells the cells apart: cleared ones show 3
    // (11 less 8), the others keep 1.
    s.set_color(0, 11);
    s.set_viewport(10, 23);
    s.clear();
    for (int r = 1; r <= 25; ++r) {
        bool cleared = (r >= 10 && r <= 23) || r == 25;
        EXPECT_EQ(row_text(s, r, 1, 3), cleared ? "   " : "row") << "row " << r;
        EXPECT_EQ(dptest::bg_at(s, r, 1), cleared ? 3 : 1) << "row " << r;
    }
    // The cursor goes to the top left of the viewport, not of the screen.
    EXPECT_EQ(s.cursor_row(), 10);
    EXPECT_EQ(s.cursor_col(), 1);
}

TEST(ScreenColour, OmittedValuesKeepTheirSetting) {
    Screen s = blue_screen();
    s.set_color(15, 1);
    s.set_color(std::nullopt, 3);
    EXPECT_EQ(s.fg(), 15);
    EXPECT_EQ(s.bg(), 3);
    s.set_color(27, std::nullopt);
    // Foreground 27 is 16 + 11: the 16 becomes the blink bit 0x80 and 11 the colour. The omitted
    // background stays 3, giving 0xBB.
    EXPECT_EQ(s.attribute(), 0x80 | (3 << 4) | 11);  // blinking light cyan on cyan
    s.set_color(0, 11);
    // A foreground below 16 also takes the blink bit away again.
    EXPECT_EQ(s.attribute(), (3 << 4) | 0);          // background 11 shows as 3
    EXPECT_THROW(s.set_color(std::nullopt, std::nullopt), console::ConsoleError);
}

TEST(ScreenErrors, OutOfRangeArgumentsNameOperationAndValue) {
    struct Case { const char* name; void (*op)(Screen&); const char* fragment; };
    // The lambdas capture nothing, so they convert to plain function pointers. In the viewport
    // case both rows exist on the screen; only their order is wrong.
    const Case cases[] = {
        {"fg 32", [](Screen& s) { s.set_color(32, 1); }, "foreground 32"},
        {"bg 16", [](Screen& s) { s.set_color(7, 16); }, "background 16"},
        {"row 26", [](Screen& s) { s.locate(26, 1); }, "row 26"},
        {"col 0", [](Screen& s) { s.locate(1, 0); }, "column 0"},
        {"viewport", [](Screen& s) { s.set_viewport(12, 11); }, "bottom 11"},
        {"read", [](Screen& s) { (void)s.read_char(1, 81); }, "column 81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s = blue_screen();
        // Caught by hand rather than with EXPECT_THROW because the message itself is checked.
        try {
            c.op(s);
            ADD_FAILURE() << "no error";
        } catch (const console::ConsoleError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST(ScreenCursor, Row25NeedsTheFunctionKeyLineOff) {
    // Not blue_screen(), which has already switched the function-key line off.
    Screen s;
    EXPECT_THROW(s.locate(25, 1), console::ConsoleError);
    s.function_key_line_off();
    s.locate(25, 1, 1, 0, 7);
    EXPECT_EQ(s.cursor_row(), 25);
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.shape_start(), 0);
    EXPECT_EQ(s.shape_end(), 7);
}

TEST(ScreenGlyphs, LowCodesArePrintedAsCharactersNotControls) {
    Screen s = blue_screen();
    s.locate(4, 1);
    // Six codes fill columns 1 to 6. Had 13 or 10 acted as a control, the cursor would not end at
    // row 4, column 7.
    s.print(std::string{'(', char(27), ')', char(26), char(13), char(10)});
    EXPECT_EQ(s.read_char(4, 2), 27);
    EXPECT_EQ(s.read_char(4, 4), 26);
    EXPECT_EQ(s.read_char(4, 5), 13);
    EXPECT_EQ(s.cursor_row(), 4);
    EXPECT_EQ(s.cursor_col(), 7);
}

}  // namespace

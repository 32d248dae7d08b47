// The pixel renderer: glyph cells checked by hand against the PC's look
// (the ninth column, colours, blink, the cursor's shapes), scaling, and
// drawing a rectangle alone.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "console/core/pixels.h"

namespace {

using console::BlinkPhase;
using console::PixelScreen;
using console::Screen;

// One cell at (row, col) as text: '#' where the pixel is `ink`, '.' where
// it is `paper`, '?' for anything else; one string per pixel row.
std::vector<std::string> cell_picture(const PixelScreen& p, int row, int col, int ink, int paper) {
    std::vector<std::string> out;
    for (int y = 0; y < console::cell_height; ++y) {
        std::string line;
        for (int x = 0; x < console::cell_width; ++x) {
            const int v = p.at((col - 1) * console::cell_width + x, (row - 1) * console::cell_height + y);
            line += v == ink ? '#' : v == paper ? '.' : '?';
        }
        out.push_back(line);
    }
    return out;
}

Screen screen_with(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    Screen s;
    s.put_cell(row, col, {ch, attr});
    return s;
}

struct GlyphCase {
    const char* name;
    std::uint8_t ch;
    std::vector<std::string> rows;  // all 16 pixel rows, 9 columns each
};

// Drawn from the PC's character set by hand: the ninth column is blank
// except for C0h to DFh, where it repeats the eighth.
const GlyphCase glyph_cases[] = {
    {"letter_A", 'A',
     {".........", ".........", ".........", ".........", "...##....", "..#..#...", "..#..#...", ".#....#..",
      ".#....#..", ".######..", ".#....#..", ".#....#..", ".#....#..", ".#....#..", ".........", "........."}},
    {"horizontal_line_C4_reaches_the_ninth_column", 0xC4,
     {".........", ".........", ".........", ".........", ".........", ".........", ".........", "#########",
      ".........", ".........", ".........", ".........", ".........", ".........", ".........", "........."}},
    {"vertical_line_B3_not", 0xB3,
     {"....#....", "....#....", "....#....", "....#....", "....#....", "....#....", "....#....", "....#....",
      "....#....", "....#....", "....#....", "....#....", "....#....", "....#....", "....#....", "....#...."}},
    {"full_block_DB_fills_all_nine", 0xDB,
     {"#########", "#########", "#########", "#########", "#########", "#########", "#########", "#########",
      "#########", "#########", "#########", "#########", "#########", "#########", "#########", "#########"}},
    {"corner_BB_before_the_range_keeps_its_ninth_column_blank", 0xBB,
     {".........", ".........", ".........", ".........", ".........", ".........", "######...", ".....#...",
      "####.#...", "...#.#...", "...#.#...", "...#.#...", "...#.#...", "...#.#...", "...#.#...", "...#.#..."}},
    {"corner_C9_joins_its_right_neighbour", 0xC9,
     {".........", ".........", ".........", ".........", ".........", ".........", "...######", "...#.....",
      "...#.####", "...#.#...", "...#.#...", "...#.#...", "...#.#...", "...#.#...", "...#.#...", "...#.#..."}},
    {"blank", ' ', std::vector<std::string>(16, ".........")},
    {"code_0_is_blank", 0, std::vector<std::string>(16, ".........")},
};

class Glyphs : public testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphs, CellShowsTheHandCheckedGlyph) {
    PixelScreen p;
    p.draw(screen_with(3, 7, GetParam().ch, 0x1E), BlinkPhase{});  // yellow on blue
    EXPECT_EQ(cell_picture(p, 3, 7, 14, 1), GetParam().rows);
}

std::string glyph_case_name(const testing::TestParamInfo<GlyphCase>& case_info) { return case_info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cp437, Glyphs, testing::ValuesIn(glyph_cases), glyph_case_name);

TEST(Pixels, PictureIsNineBySixteenCellsAtEachScale) {
    for (int scale : {1, 2, 4}) {
        PixelScreen p(scale);
        EXPECT_EQ(p.width(), 720 * scale);
        EXPECT_EQ(p.height(), 400 * scale);
        EXPECT_EQ(p.pixels().size(), static_cast<std::size_t>(720 * 400 * scale * scale));
    }
    EXPECT_THROW(PixelScreen(0), std::invalid_argument);
    EXPECT_THROW(PixelScreen(console::max_pixel_scale + 1), std::invalid_argument);
}

TEST(Pixels, ScaleMakesEveryPixelASquare) {
    const Screen s = screen_with(25, 80, 'A', 0x4F);  // bottom right corner, white on red
    PixelScreen one, three(3);
    one.draw(s, BlinkPhase{});
    three.draw(s, BlinkPhase{});
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 720; ++x)
            for (int d = 0; d < 9; ++d)
                if (three.at(3 * x + d % 3, 3 * y + d / 3) != one.at(x, y))
                    FAIL() << "pixel " << x << "," << y << " differs at scale 3";
    EXPECT_EQ(one.at(79 * 9 + 3, 24 * 16 + 4), 15);  // the top of the A in its ink
    EXPECT_EQ(one.at(79 * 9, 24 * 16), 4);           // and the red around it
}

TEST(Pixels, ColoursAreTheAttributesNibblesAndBlinkHidesOnlyTheInk) {
    struct Case {
        std::uint8_t attr;
        BlinkPhase phase;
        int ink, paper;
    };
    const Case cases[] = {
        {0x07, {}, 7, 0},
        {0x70, {}, 0, 7},
        {0x1F, {}, 15, 1},
        {0x9E, {true, true}, 14, 1},    // blinking, in its shown half
        {0x9E, {false, true}, 1, 1},    // blinking, hidden: all paper
        {0x1E, {false, true}, 14, 1},   // not blinking: the phase does not matter
        {0xCA, {false, false}, 4, 4},   // blink bit with background 4 (bit 6-4), ink hidden
    };
    for (const Case& c : cases) {
        PixelScreen p;
        p.draw(screen_with(1, 1, 0xDB, c.attr), c.phase);
        EXPECT_EQ(p.at(0, 0), c.ink) << "attribute " << int(c.attr);
        p.draw(screen_with(1, 1, ' ', c.attr), c.phase);
        EXPECT_EQ(p.at(0, 0), c.paper) << "attribute " << int(c.attr);
    }
}

TEST(Pixels, CursorTakesItsShapeInTheCellsInk) {
    struct Case {
        int start, end;
        int first, last;  // pixel rows covered
    };
    const Case cases[] = {
        {6, 7, 12, 16},  // the default underline
        {0, 7, 0, 16},   // full block
        {1, 0, 0, 16},   // start after the end: full block
        {6, 8, 12, 16},  // an end past the cell is cut
        {3, 4, 6, 10},
        {8, 9, 0, 0},    // a start past the cell: nothing
    };
    for (const Case& c : cases) {
        Screen s = screen_with(12, 10, ' ', 0x1E);
        s.locate(12, 10, 1, c.start, c.end);
        PixelScreen p;
        p.draw(s, BlinkPhase{});
        const auto cell = cell_picture(p, 12, 10, 14, 1);
        for (int y = 0; y < console::cell_height; ++y)
            EXPECT_EQ(cell[y], std::string(9, y >= c.first && y < c.last ? '#' : '.'))
                << "shape " << c.start << "," << c.end << " row " << y;
    }
}

TEST(Pixels, CursorHiddenOrInItsOffPhaseLeavesTheGlyph) {
    Screen s = screen_with(5, 5, 0xDB, 0x02);
    s.locate(5, 5, 1, 0, 7);
    PixelScreen shown, off, hidden, plain;
    shown.draw(s, BlinkPhase{true, true});
    off.draw(s, BlinkPhase{true, false});
    plain.draw(screen_with(5, 5, 0xDB, 0x02), BlinkPhase{});
    EXPECT_EQ(off, plain);
    s.locate(5, 5, 0);
    hidden.draw(s, BlinkPhase{});
    EXPECT_EQ(hidden, plain);
    // A block cursor on a full block in the same ink looks the same; on a
    // blank it shows.
    Screen blank = screen_with(5, 5, ' ', 0x02);
    blank.locate(5, 5, 1, 0, 7);
    shown.draw(blank, BlinkPhase{});
    EXPECT_EQ(cell_picture(shown, 5, 5, 2, 0), std::vector<std::string>(16, "#########"));
}

TEST(Pixels, CursorStandsAtColumn80WhileAWrapIsPending) {
    Screen s;
    s.locate(3, 1, 1, 0, 7);
    s.print(std::string(80, ' '));
    ASSERT_TRUE(s.wrap_pending());
    PixelScreen p;
    p.draw(s, BlinkPhase{});
    EXPECT_EQ(p.at(79 * 9, 2 * 16), 7);
    EXPECT_EQ(p.at(0, 3 * 16), 0);
}

TEST(Pixels, DrawingARectangleTouchesOnlyItsCells) {
    Screen before, after;
    after.put_cell(10, 20, {'X', 0x1F});
    after.put_cell(11, 21, {'Y', 0x1F});
    after.put_cell(1, 1, {0xDB, 0x0C});  // outside the rectangle
    PixelScreen p, expected;
    p.draw(before, BlinkPhase{});
    p.draw(after, BlinkPhase{}, console::Rect{10, 20, 11, 21});
    Screen in_rect = before;
    in_rect.put_cell(10, 20, {'X', 0x1F});
    in_rect.put_cell(11, 21, {'Y', 0x1F});
    expected.draw(in_rect, BlinkPhase{});
    EXPECT_EQ(p, expected);
    p.draw(after, BlinkPhase{}, console::Rect{-5, -5, 1, 1});  // clipped to the screen
    EXPECT_EQ(p.at(0, 0), 12);
}

TEST(Pixels, BlinkPhaseFollowsTheVgaRefreshCount) {
    struct Case {
        std::int64_t refresh;
        BlinkPhase phase;
    };
    const Case cases[] = {
        {0, {true, true}},   {7, {true, true}},    {8, {true, false}},  {15, {true, false}},
        {16, {false, true}}, {24, {false, false}}, {32, {true, true}},  {-3, {true, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(console::blink_phase_at_refresh(c.refresh), c.phase) << c.refresh;
}

}  // namespace

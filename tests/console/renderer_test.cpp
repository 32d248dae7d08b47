// The renderer's bytes: what a change costs, which SGR codes each colour
// mode sends, cursor moves and shapes, glyph modes, repaints.
#include "console/terminal/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::Cell;
using console::ColorMode;
using console::GlyphMode;
using console::Renderer;
using console::RenderOptions;
using console::Screen;
using console::make_attribute;

// A renderer that has already painted `s` once.
Renderer painted(const Screen& s, RenderOptions options = {}) {
    Renderer r(options);
    r.render(s);
    return r;
}

// A blank screen with one character of the colours 7 on 0 in the top left
// corner, so that a renderer that painted it has those colours in force.
Screen blank_with_mark() {
    Screen s;
    s.put_cell(1, 1, Cell{'x', make_attribute(7, 0)});
    return s;
}

TEST(Renderer, FirstFrameClearsAndRepaintsEveryRow) {
    Screen s;
    Renderer r;
    const std::string bytes = r.render(s);
    EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[?25l\x1b[H\x1b[2J", 0), 0u);
    // Each blank row is erased in its background, the next reached by CR LF.
    EXPECT_NE(bytes.find("\x1b[48;2;0;0;0m\x1b[K"), std::string::npos);
    std::string rows;
    for (int row = 2; row <= Screen::rows; ++row) rows += "\r\n\x1b[K";
    EXPECT_NE(bytes.find(rows), std::string::npos);
    EXPECT_EQ(bytes.find(' '), std::string::npos);

    // Where erasing does not fill with the colour in force, every row is
    // written in full, from an absolute move.
    Renderer plain(RenderOptions{ColorMode::truecolor, GlyphMode::utf8, true, false});
    const std::string written = plain.render(s);
    EXPECT_EQ(written.find("\x1b[K"), std::string::npos);
    for (int row = 2; row <= Screen::rows; ++row)
        EXPECT_NE(written.find("\r\n" + std::string(80, ' ')), std::string::npos) << row;
}

TEST(Renderer, UnchangedScreenCostsNothing) {
    Screen s;
    s.print("hello");
    Renderer r = painted(s);
    EXPECT_EQ(r.render(s), "");
}

TEST(Renderer, TypingOneCharacterCostsAHandfulOfBytes) {
    Screen s;
    s.function_key_line_off();
    s.set_color(15, 1);
    s.clear();
    s.locate(1, 1);
    s.print(">");  // the colour of the text is in force after the first paint
    s.locate(10, 20, 1);
    Renderer r = painted(s);
    s.print("A");
    const std::string bytes = r.render(s);
    // The cursor was placed at (10,20) by the first paint: only the glyph.
    EXPECT_EQ(bytes, "A");
    s.print("B");
    EXPECT_EQ(r.render(s), "B");
}

TEST(Renderer, SkipsTheMoveOnlyWhereTheCursorIsKnownToStand) {
    // From a painted blank screen with the cursor hidden at (1,1): a first
    // frame, then a second one whose run is right behind the first frame's.
    // The move of the second run may go only when the row carried nothing
    // but ASCII since the last absolute move: a terminal that draws a box
    // glyph double-width stands one column further on. The row is still
    // known, so a move to the column (CHA) is enough.
    struct Case {
        const char* what;
        int row;
        int col;
        std::string first;
        std::string second;
        std::string second_bytes;
    };
    const std::vector<Case> cases = {
        {"ASCII then ASCII", 4, 10, "ab", "c", "c"},
        {"a box glyph before", 4, 10, "a\xcd", "c", "\x1b[12Gc"},
        {"a half-block glyph before", 4, 10, "\xdf", "c", "\x1b[11Gc"},
        {"a PC symbol below 32", 4, 10, "\x10", "c", "\x1b[11Gc"},
        {"a box glyph after the move", 4, 10, "x", "\xba", "\xe2\x95\x91"},
        {"home row, column 1", 1, 1, "ab", "c", "c"},
    };
    for (const auto& c : cases) {
        Screen s;
        Renderer r = painted(s);
        s.locate(c.row, c.col);
        s.print(c.first);
        r.render(s);
        s.print(c.second);
        EXPECT_EQ(r.render(s), c.second_bytes) << c.what;
    }
}

TEST(Renderer, RunsAfterAJumpOrAGapAreMoved) {
    Screen s;
    s.locate(3, 5);
    s.print("ab");
    Renderer r = painted(s);
    s.locate(3, 20);
    s.print("c");  // a jump along the row
    EXPECT_EQ(r.render(s), "\x1b[3;20Hc");
    s.locate(9, 21);
    s.print("d");  // another row, the column after the cursor
    EXPECT_EQ(r.render(s), "\x1b[9;21Hd");
}

TEST(Renderer, ShownCursorIsPlacedAgainAfterAWideGlyph) {
    Screen s;
    s.locate(6, 1, 1);
    Renderer r = painted(s);
    s.print("\xc4\xc4");  // two single lines; the cursor stands behind them
    // Where the terminal's cursor stands after them is not known: an
    // absolute move shows the cursor where the screen has it.
    EXPECT_EQ(r.render(s), "\x1b[38;2;170;170;170m\xe2\x94\x80\xe2\x94\x80\x1b[3G");
    s.print("ab");  // ASCII after that move: no move at all
    EXPECT_EQ(r.render(s), "ab");
}

TEST(Renderer, SendsOnlyTheColourCodesThatChange) {
    // From a screen of 7 on 0: one cell changed to the attribute given.
    struct Case {
        ColorMode mode;
        int fg;
        int bg;
        std::string sgr;
    };
    const std::vector<Case> cases = {
        {ColorMode::ansi16, 1, 0, "\x1b[34m"},    // PC blue is ANSI 4
        {ColorMode::ansi16, 4, 0, "\x1b[31m"},    // PC red is ANSI 1
        {ColorMode::ansi16, 6, 0, "\x1b[33m"},    // brown
        {ColorMode::ansi16, 9, 0, "\x1b[94m"},    // light blue: a bright colour, not bold
        {ColorMode::ansi16, 14, 0, "\x1b[93m"},   // yellow
        {ColorMode::ansi16, 15, 0, "\x1b[97m"},
        {ColorMode::ansi16, 7, 1, "\x1b[44m"},    // only the background changes
        {ColorMode::ansi16, 7, 11, "\x1b[46m"},   // background 11 shows cyan
        {ColorMode::ansi16, 27, 1, "\x1b[96;44;5m"},  // blinking light cyan on blue
        {ColorMode::ansi256, 1, 0, "\x1b[38;5;19m"},
        {ColorMode::ansi256, 6, 3, "\x1b[38;5;130;48;5;37m"},
        {ColorMode::truecolor, 6, 0, "\x1b[38;2;170;85;0m"},
        {ColorMode::truecolor, 12, 5, "\x1b[38;2;255;85;85;48;2;170;0;170m"},
        {ColorMode::none, 0, 3, "\x1b[7m"},       // light background: reverse video
        {ColorMode::none, 0, 7, "\x1b[7m"},       // the selected menu item
        {ColorMode::none, 14, 3, "\x1b[7;1m"},    // a highlighted figure: reversed and bold
        {ColorMode::none, 7, 1, ""},              // normal text: nothing to send
        {ColorMode::none, 15, 1, "\x1b[1m"},      // a key named in bright white: bold
        {ColorMode::none, 30, 1, "\x1b[5;1m"},    // blink stays without colours
    };
    for (const auto& c : cases) {
        Screen s;
        s.put_cell(1, 1, Cell{'x', make_attribute(7, 0)});
        Renderer r = painted(s, RenderOptions{c.mode, GlyphMode::utf8, true});
        s.put_cell(5, 5, Cell{'X', make_attribute(c.fg, c.bg)});
        EXPECT_EQ(r.render(s), "\x1b[5;5H" + c.sgr + "X") << static_cast<int>(c.mode) << " " << c.fg << " on " << c.bg;
    }
}

// Every PC colour in 16 and 256 colours, as a terminal must be told it:
// the table is the VGA palette read by hand. 16 colours: the ANSI colour of
// the same hue (the PC counts blue as 1, ANSI red), bright ones as 90 to 97.
// 256 colours: the nearest entry of the 6x6x6 cube (levels 0, 95, 135, 175,
// 215, 255), where the VGA's 00, 55, AA and FF fall on 0, 95, 175 and 255.
TEST(Renderer, EveryPcColourGoesOutAsTheVgaPaletteShowsIt) {
    struct Colour {
        int pc;
        const char* vga;  // the VGA's RGB, for the reader
        int ansi16;       // foreground SGR; background is this + 10
        int cube;         // 16 + 36 r + 6 g + b
    };
    const std::vector<Colour> table = {
        {0, "000000", 30, 16},   {1, "0000AA", 34, 19},   {2, "00AA00", 32, 34},   {3, "00AAAA", 36, 37},
        {4, "AA0000", 31, 124},  {5, "AA00AA", 35, 127},  {6, "AA5500", 33, 130},  {7, "AAAAAA", 37, 145},
        {8, "555555", 90, 59},   {9, "5555FF", 94, 63},   {10, "55FF55", 92, 83},  {11, "55FFFF", 96, 87},
        {12, "FF5555", 91, 203}, {13, "FF55FF", 95, 207}, {14, "FFFF55", 93, 227}, {15, "FFFFFF", 97, 231},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::to_string(c.pc) + " (" + c.vga + ")");
        // The cell's colours: c as the foreground, and c's dark half as the
        // background (backgrounds are 0 to 7; 8 and above blink). The
        // colours in force before differ in both.
        const int fg = c.pc;
        const int bg = c.pc & 7;
        const Colour& bg_colour = table[static_cast<std::size_t>(bg)];
        for (ColorMode mode : {ColorMode::ansi16, ColorMode::ansi256}) {
            Screen s;
            for (int row = 1; row <= Screen::rows; ++row)
                for (int col = 1; col <= Screen::cols; ++col)
                    s.put_cell(row, col, Cell{'x', make_attribute((fg + 8) % 16, (bg + 1) % 8)});
            Renderer r = painted(s, RenderOptions{mode, GlyphMode::utf8, true});
            s.put_cell(5, 5, Cell{'X', make_attribute(fg, bg)});
            const std::string sgr = mode == ColorMode::ansi16
                                        ? std::to_string(c.ansi16) + ";" + std::to_string(bg_colour.ansi16 + 10)
                                        : "38;5;" + std::to_string(c.cube) + ";48;5;" + std::to_string(bg_colour.cube);
            EXPECT_EQ(r.render(s), "\x1b[5;5H\x1b[" + sgr + "mX") << (mode == ColorMode::ansi16 ? "16" : "256");
        }
    }
}

TEST(Renderer, BlinkTurnsOffWithItsOwnCode) {
    Screen s;
    s.put_cell(3, 1, Cell{'a', make_attribute(23, 0)});
    s.put_cell(3, 2, Cell{'b', make_attribute(7, 0)});
    Renderer r;
    const std::string bytes = r.render(s);
    EXPECT_NE(bytes.find(";5ma\x1b[25mb"), std::string::npos);
}

TEST(Renderer, ShortGapsAreRewrittenAndLongOnesMovedOver) {
    Screen s = blank_with_mark();
    Renderer r = painted(s);
    s.put_cell(7, 10, Cell{'a', 0x07});
    s.put_cell(7, 12, Cell{'b', 0x07});  // a short gap is rewritten, one run
    s.put_cell(7, 40, Cell{'c', 0x07});  // far away: a new run
    s.put_cell(8, 1, Cell{'d', 0x07});
    EXPECT_EQ(r.render(s), "\x1b[7;10Ha b\x1b[40Gc\r\nd");
}

TEST(Renderer, EachRunIsReachedByTheShortestMoveThatCannotGoWrong) {
    // From the cursor standing right behind "ab" printed at (4,10), the next
    // frame changes one cell. A move relative to the cursor is used only
    // while its column is exactly known, one that keeps the row while the
    // row is known.
    struct Case {
        const char* what;
        std::string before;  // printed at (4,10) in the first frame
        int row;
        int col;
        std::string move;
    };
    const std::string box40(40, '\xcd');
    const std::vector<Case> cases = {
        {"forward on the row", "ab", 4, 17, "\x1b[5C"},
        {"over one blank in the colours in force", "ab", 4, 13, " "},
        {"over three blanks in the colours in force", "ab", 4, 15, "   "},
        {"over four blanks", "ab", 4, 16, "\x1b[4C"},
        {"back on the row", "ab", 4, 11, "\x1b[11G"},
        {"start of the row", "ab", 4, 1, "\r"},
        {"start of the next row", "ab", 5, 1, "\r\n"},
        {"start of a row further down", "ab", 6, 1, "\x1b[6H"},
        {"another row", "ab", 5, 12, "\x1b[5;12H"},
        {"forward after a box glyph", "a\xcd", 4, 20, "\x1b[20G"},
        // 36 glyphs from column 10, drawn double-width, reach past column
        // 80: the row may have wrapped. 35 end in column 79.
        {"after glyphs that may have wrapped", box40.substr(0, 36), 4, 5, "\x1b[4;5H"},
        {"after glyphs that cannot have wrapped", box40.substr(0, 35), 4, 5, "\x1b[5G"},
    };
    for (const auto& c : cases) {
        Screen s = blank_with_mark();
        Renderer r = painted(s);
        s.locate(4, 10);
        s.print(c.before);
        r.render(s);
        s.put_cell(c.row, c.col, Cell{'z', make_attribute(7, 0)});
        EXPECT_EQ(r.render(s), c.move + "z") << c.what;
    }
}

TEST(Renderer, RunsOfBlanksAreErasedInTheirBackground) {
    // Row 6 holds "X" on colour 1 (blue) in columns 30 to 80; the next
    // frame puts blanks on colour 2 (green) over `blank_first` to
    // `blank_last` and "A" on colour 1 in the columns 30 to `text_last`
    // outside them.
    struct Case {
        const char* what;
        int blank_first;
        int blank_last;
        int text_last;
        bool erase_fills;
        std::string bytes;
    };
    const std::string a51(51, 'A');
    const std::vector<Case> cases = {
        {"to the row's end: EL", 30, 80, 80, true, "\x1b[6;30H\x1b[42m\x1b[K"},
        {"a run's end: ECH", 30, 60, 60, true, "\x1b[6;30H\x1b[42m\x1b[31X"},
        {"inside a run: ECH and a move on", 31, 59, 80, true,
         "\x1b[6;30H\x1b[44mA\x1b[42m\x1b[29X\x1b[60G\x1b[44m" + a51.substr(0, 21)},
        {"too short to erase", 31, 33, 80, true, "\x1b[6;30H\x1b[44mA\x1b[42m   \x1b[44m" + a51.substr(0, 47)},
        {"no erase where it would not fill", 30, 80, 80, false, "\x1b[6;30H\x1b[42m" + std::string(51, ' ')},
    };
    for (const auto& c : cases) {
        Screen s = blank_with_mark();
        for (int col = 30; col <= 80; ++col) s.put_cell(6, col, Cell{'X', make_attribute(7, 1)});
        Renderer r = painted(s, RenderOptions{ColorMode::ansi16, GlyphMode::utf8, true, c.erase_fills});
        for (int col = 30; col <= c.text_last; ++col)
            s.put_cell(6, col, col >= c.blank_first && col <= c.blank_last ? Cell{' ', make_attribute(7, 2)}
                                                                             : Cell{'A', make_attribute(7, 1)});
        EXPECT_EQ(r.render(s), c.bytes) << c.what;
    }
}

TEST(Renderer, BlanksKeepTheForegroundInForce) {
    // Words in two colours with blanks between them: the blanks take the
    // colour of the word before, whatever their own foreground.
    Screen s = blank_with_mark();
    Renderer r = painted(s, RenderOptions{ColorMode::ansi16, GlyphMode::utf8, true});
    const char* words[] = {"ab", " ", "cd", " ", "ef"};
    const int fgs[] = {14, 7, 15, 3, 14};
    int col = 10;
    for (int i = 0; i < 5; ++i)
        for (const char* p = words[i]; *p; ++p) s.put_cell(3, col++, Cell{static_cast<std::uint8_t>(*p), make_attribute(fgs[i], 0)});
    EXPECT_EQ(r.render(s), "\x1b[3;10H\x1b[93mab \x1b[97mcd \x1b[93mef");
}

TEST(Renderer, GlyphModes) {
    Screen s;
    s.put_cell(2, 1, Cell{'x', make_attribute(7, 0)});
    Renderer utf8 = painted(s, RenderOptions{ColorMode::ansi16, GlyphMode::utf8, true});
    Renderer ascii = painted(s, RenderOptions{ColorMode::ansi16, GlyphMode::ascii, true});
    const std::string box = "\xc9\xcd\xbb\xb3\xb1\x1a";  // corner, double line, corner, bar, shade, arrow
    s.locate(1, 1);
    s.print(box);
    EXPECT_EQ(utf8.render(s), "\x1b[H\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\xe2\x94\x82\xe2\x96\x92\xe2\x86\x92");
    EXPECT_EQ(ascii.render(s), "\x1b[H+=+|#>");
}

TEST(Renderer, CellsBeforeARunAreRewrittenOnlyWhereThatIsRightAndCheaper) {
    // "ab" printed at (4,10) in 7 on 0 leaves the cursor at column 12 and
    // those colours in force; then "z" goes to column 14, past the two
    // cells in columns 12 and 13 as the first frame left them.
    struct Case {
        const char* what;
        Cell skipped;
        std::string bytes;
    };
    const std::uint8_t in_force = make_attribute(7, 0);
    const std::vector<Case> cases = {
        {"blanks in the colours in force", Cell{' ', in_force}, "  z"},
        {"blanks whose foreground differs (it does not show)", Cell{' ', make_attribute(14, 0)}, "  z"},
        {"ASCII in the colours in force", Cell{'q', in_force}, "qqz"},
        {"blanks on another background", Cell{' ', make_attribute(7, 1)}, "\x1b[2Cz"},
        {"ASCII in another colour", Cell{'q', make_attribute(14, 0)}, "\x1b[2Cz"},
        {"box glyphs, whose width is not known", Cell{205, in_force}, "\x1b[2Cz"},
    };
    for (const auto& c : cases) {
        Screen s = blank_with_mark();
        s.put_cell(4, 12, c.skipped);
        s.put_cell(4, 13, c.skipped);
        Renderer r = painted(s, RenderOptions{ColorMode::ansi16, GlyphMode::utf8, true});
        s.locate(4, 10);
        s.print("ab");
        r.render(s);
        s.put_cell(4, 14, Cell{'z', in_force});
        EXPECT_EQ(r.render(s), c.bytes) << c.what;
    }
}

TEST(Renderer, FullBlocksGoOutAsBlanksOnTheirColourWhereItCanBeABackground) {
    // From a painted screen of 7 on 0, one full block of `fg` on blue.
    struct Case {
        const char* what;
        RenderOptions options;
        int fg;
        std::string bytes;
    };
    const RenderOptions no_bright{ColorMode::ansi16, GlyphMode::utf8, true, true, false};
    const std::vector<Case> cases = {
        {"truecolor", {ColorMode::truecolor, GlyphMode::utf8, true}, 3, "\x1b[48;2;0;170;170m "},
        {"256 colours", {ColorMode::ansi256, GlyphMode::utf8, true}, 14, "\x1b[48;5;227m "},
        {"16 colours, dark colour", {ColorMode::ansi16, GlyphMode::utf8, true}, 4, "\x1b[41m "},
        {"16 colours, bright colour", {ColorMode::ansi16, GlyphMode::utf8, true}, 12, "\x1b[101m "},
        {"16 colours without bright backgrounds", no_bright, 12, "\x1b[91;44m\xe2\x96\x88"},
        {"16 colours without bright backgrounds, dark colour", no_bright, 3, "\x1b[46m "},
        {"ASCII glyphs: no '#'", {ColorMode::ansi256, GlyphMode::ascii, true}, 3, "\x1b[48;5;37m "},
        {"no colours, light block: reversed blank", {ColorMode::none, GlyphMode::ascii, true}, 3, "\x1b[7m "},
        {"no colours, dark block: plain blank", {ColorMode::none, GlyphMode::ascii, true}, 0, " "},
        {"blinking: the glyph, which blinks", {ColorMode::ansi16, GlyphMode::utf8, true}, 19, "\x1b[36;44;5m\xe2\x96\x88"},
    };
    for (const auto& c : cases) {
        Screen s = blank_with_mark();
        Renderer r = painted(s, c.options);
        s.put_cell(5, 5, Cell{219, make_attribute(c.fg, 1)});
        EXPECT_EQ(r.render(s), "\x1b[5;5H" + c.bytes) << c.what;
    }

    // A row of blocks is erased like a row of blanks.
    Screen s = blank_with_mark();
    Renderer r = painted(s, RenderOptions{ColorMode::ansi16, GlyphMode::utf8, true});
    for (int col = 2; col <= 77; ++col) s.put_cell(11, col, Cell{219, make_attribute(3, 4)});
    EXPECT_EQ(r.render(s), "\x1b[11;2H\x1b[46m\x1b[76X");
}

TEST(Renderer, CursorShownWithItsShapeAndHidden) {
    Screen s;
    Renderer r = painted(s);
    EXPECT_EQ(r.render(s), "");  // hidden cursor: no bytes for it

    s.locate(12, 10, 1, 0, 7);
    EXPECT_EQ(r.render(s), "\x1b[12;10H\x1b[1 q\x1b[?25h");  // full block
    s.locate(21, 58, 1, 6, 8);
    EXPECT_EQ(r.render(s), "\x1b[21;58H\x1b[3 q");  // low bar: underline
    s.locate(std::nullopt, std::nullopt, 1, 1, 0);
    EXPECT_EQ(r.render(s), "\x1b[1 q");  // start after end: block
    s.locate(std::nullopt, std::nullopt, 0);
    EXPECT_EQ(r.render(s), "\x1b[?25l");

    Renderer no_shapes = painted(Screen{}, RenderOptions{ColorMode::ansi16, GlyphMode::utf8, false});
    EXPECT_EQ(no_shapes.render(s), "");
    s.locate(2, 3, 1, 6, 8);
    EXPECT_EQ(no_shapes.render(s), "\x1b[2;3H\x1b[?25h");
}

TEST(Renderer, CursorAfterColumn80IsPlacedAgain) {
    Screen s = blank_with_mark();
    s.locate(5, 80, 1);
    Renderer r = painted(s);
    s.print("x");  // wrap pending: the cursor still shows in column 80
    EXPECT_EQ(r.render(s), "x\x1b[80G");
}

TEST(Renderer, InvalidateRepaintsEverything) {
    Screen s;
    s.print("abc");
    Renderer r = painted(s);
    r.invalidate();
    const std::string bytes = r.render(s);
    EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[?25l\x1b[H\x1b[2J", 0), 0u);
    EXPECT_NE(bytes.find("abc"), std::string::npos);
}

}  // namespace

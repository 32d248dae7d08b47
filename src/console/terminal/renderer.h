// The renderer: turns the screen into the bytes of ANSI sequences that make
// a terminal show it, sending only what changed since the last frame. It
// keeps its own picture of the terminal (cells, cursor, colours in force),
// so each present costs the changed characters, only the colour codes that
// differ, the shortest cursor move where the terminal's cursor is not
// already there, and an erase for runs of blanks. Pure: no I/O, so its
// bytes are plain unit tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/core/cell.h"
#include "console/core/pc.h"
#include "console/core/screen.h"

namespace console {

// How colours reach the terminal: not at all, the 16 ANSI colours, the
// 256-colour palette or 24-bit colour with the VGA palette.
enum class ColorMode { none, ansi16, ansi256, truecolor };
// How characters are written: UTF-8 from code page 437, or ASCII with a
// fallback for the box-drawing and block characters.
enum class GlyphMode { utf8, ascii };

struct RenderOptions {
    ColorMode colors = ColorMode::truecolor;
    GlyphMode glyphs = GlyphMode::utf8;
    bool cursor_shapes = true;  // DECSCUSR understood (not on the Linux console)
    // Erased cells take the background colour in force ("back colour
    // erase"), so runs of blanks may go out as EL and ECH. GNU screen
    // erases to the default colours instead.
    bool erase_fills = true;
    // The 16-colour terminal has the bright backgrounds (SGR 100 to 107),
    // so a full block of a bright colour can go out as a blank on it.
    bool bright_backgrounds = true;
};

// ANSI colour number (0 to 7) of a PC colour 0 to 7: PC counts blue as 1,
// ANSI counts red as 1.
int ansi_of_pc(int pc_color);
// Index in the xterm 256-colour cube nearest to a PC colour 0 to 15.
int xterm256_of_pc(int pc_color);
// What a screen character shows as: its code page 437 glyph in UTF-8, or
// ASCII (box and block characters by look-alikes, others as "?").
std::string glyph_bytes(std::uint8_t ch, GlyphMode mode);

class Renderer {
public:
    explicit Renderer(RenderOptions options = {}) : options_(options) {}

    // Bytes that turn what the terminal shows into `screen`. The first call,
    // and the first after invalidate(), clears and repaints everything.
    std::string render(const Screen& screen);
    // The same, but once `budget` bytes are reached the rows still to
    // change are left for a later frame; complete() says whether any were.
    std::string render(const Screen& screen, std::size_t budget);
    bool complete() const { return complete_; }
    // Forgets what the terminal shows (after a resize, a resume, a notice).
    void invalidate() { known_ = false; }
    // What it was made for (the recorder ends a recording to match).
    const RenderOptions& options() const { return options_; }
    // The terminal's window, in cells: the picture stands in its middle
    // (a smaller window puts it at the top left), and nothing outside the
    // picture's cells is painted, so an erase to the end of a line is used
    // only where the picture's last column is the window's. A change of
    // window repaints. Without a call, the window is the picture's 80 x 25.
    void set_window(int cols, int rows);
    // Cells left of and above the picture.
    int left() const { return left_; }
    int top() const { return top_; }

private:
    // What the terminal's current SGR shows, reduced to what the colour
    // mode can express.
    struct Style {
        int fg = -1;
        int bg = -1;  // 0 to 7, or 8 to 15 behind a full block drawn as a blank
        bool blink = false;
        bool reverse = false;
        bool bold = false;
        friend bool operator==(const Style&, const Style&) = default;
    };
    // How one cell goes out: the character sent and the style it needs. A
    // blank shows its background alone; so does a full block drawn as a
    // blank on the block's colour.
    struct Look {
        std::uint8_t ch = ' ';
        Style style;
        bool blank = false;
    };

    Style style_of(std::uint8_t attr) const;
    Look look_of(const Cell& c) const;
    // Whether a full block of PC colour `color` can be shown as a blank on
    // that colour: wherever the colour mode has it as a background.
    bool block_as_blank(int color) const;
    // The style a cell goes out in: a blank keeps the foreground, blink and
    // bold in force, saving their codes, and takes its background (or
    // reverse video).
    Style send_style(const Look& look) const;
    void set_style(std::string& out, const Style& s);
    void append_color(std::string& out, int pc_color, bool background) const;
    void move_to(std::string& out, int row, int col);
    // Whether the terminal cursor is known to stand exactly at (row, col).
    bool cursor_at(int row, int col) const { return exact() && row_ == row && col_ == col; }
    // The terminal cursor is exactly at row_, col_: only single-column ASCII
    // was printed since the last absolute move, so the widest the glyphs
    // could have been is the width they were (see write_run).
    bool exact() const { return row_ != 0 && col_ != 0 && widest_col_ == col_; }
    // Whether the cell can be drawn by an erase: a blank whose look is its
    // background alone, which an erase reproduces.
    bool erasable(const Cell& c) const;
    // Erases from (row, col): `count` cells (ECH), or to the row's end (EL)
    // when count is 0, in the background of `blank`.
    void erase(std::string& out, int row, int col, int count, const Cell& blank);
    // Moves the cursor on to (row, col) by writing the cells before it
    // again, where they go out in the style in force and cost less than a
    // move; false (nothing written) where they do not.
    bool rewrite_up_to(std::string& out, const Screen& screen, int row, int col);
    void write_run(std::string& out, const Screen& screen, int row, int first, int last);
    void render_row(std::string& out, const Screen& screen, int row, bool repaint);
    void place_cursor(std::string& out, const Screen& screen);

    RenderOptions options_;
    int left_ = 0;
    int top_ = 0;
    bool line_end_is_edge_ = true;  // column 80 of the picture is the window's last
    bool known_ = false;
    bool complete_ = true;  // the last render left no row out
    std::array<Cell, Screen::rows * Screen::cols> cells_{};
    Style style_{};
    int row_ = 0;  // terminal cursor row, 0 when not known (it may have wrapped)
    int col_ = 0;  // terminal cursor column, 0 when not known
    // The column the cursor would stand in had every glyph printed since the
    // last move been drawn two columns wide: beyond column 81, the row may
    // have wrapped and is no longer known.
    int widest_col_ = 0;
    bool cursor_visible_ = false;
    int cursor_shape_ = 0;  // DECSCUSR code in force, 0 the terminal's default
};

}  // namespace console

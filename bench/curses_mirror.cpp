#include "curses_mirror.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <stdexcept>

#include "console/core/cell.h"
#include "console/core/cp437.h"
#include "console/terminal/renderer.h"

// Last, for its macros (move, refresh, clear ...) reach no other header.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace bench {
namespace {

// ncurses colour number 0 to 15 of a PC colour (red and blue swap places;
// the bright half follows at 8).
short curses_color(int pc) { return static_cast<short>(console::ansi_of_pc(pc & 7) + ((pc & 8) ? 8 : 0)); }
// Colour pair of a foreground 0 to 15 on a background 0 to 7.
short pair_of(int fg, int bg) { return static_cast<short>(1 + fg * 8 + bg); }

}  // namespace

CursesMirror::CursesMirror() {
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    if (!out_ || !in_) throw std::runtime_error("cannot open the files for ncurses");
    SCREEN* sp = newterm("xterm-256color", out_, in_);
    if (!sp) throw std::runtime_error("ncurses has no xterm-256color");
    screen_ = sp;
    set_term(sp);
    typeahead(-1);  // /dev/null always reads: never hold output back for typeahead
    start_color();
    use_default_colors();
    for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 8; ++bg) init_pair(pair_of(fg, bg), curses_color(fg), curses_color(bg));
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    // What newterm wrote is taken with the first frame's bytes.
}

CursesMirror::~CursesMirror() {
    if (screen_) {
        endwin();
        delscreen(static_cast<SCREEN*>(screen_));
    }
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
}

std::string CursesMirror::take_output() {
    std::fflush(out_);
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = pread(fileno(out_), buf, sizeof buf, read_);
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        read_ += n;
    }
    return bytes;
}

std::string CursesMirror::present(const console::Screen& screen) {
    for (int row = 1; row <= console::Screen::rows; ++row) {
        for (int col = 1; col <= console::Screen::cols; ++col) {
            const console::Cell c = screen.cell(row, col);
            if (!first_ && c == last_.cell(row, col)) continue;
            wchar_t text[2] = {static_cast<wchar_t>(console::cp437_to_unicode(c.ch)), 0};
            cchar_t cc{};
            const attr_t attrs = console::attribute_blink(c.attr) ? A_BLINK : A_NORMAL;
            setcchar(&cc, text, attrs, pair_of(console::attribute_fg(c.attr), console::attribute_bg(c.attr)), nullptr);
            // The bottom-right cell cannot advance the cursor: ncurses
            // reports that, having stored the cell.
            mvwadd_wch(stdscr, row - 1, col - 1, &cc);
        }
    }
    last_ = screen;
    first_ = false;
    curs_set(screen.cursor_visible() ? 1 : 0);
    wmove(stdscr, screen.raw_row() - 1, screen.raw_col() - 1);
    wrefresh(stdscr);
    return take_output();
}

}  // namespace bench

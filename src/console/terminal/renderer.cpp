#include "console/terminal/renderer.h"

#include <cstring>
#include <type_traits>

#include "console/core/cp437.h"

namespace console {
namespace {

// PC colour number -> ANSI colour number. The PC puts blue in bit 0 and red
// in bit 2, ANSI the other way round; green stays in the middle.
constexpr std::array<int, 8> ansi_numbers = {0, 4, 2, 6, 1, 5, 3, 7};

// Nearest entries of the xterm 6x6x6 cube (levels 0, 95, 135, 175, 215,
// 255): VGA 00 -> 0, 55 -> 95, AA -> 175, FF -> 255.
constexpr std::array<int, 16> xterm256_numbers = {16, 19, 34, 37, 124, 127, 130, 145,
                                                  59, 63, 83, 87, 203, 207, 227, 231};

// Lightness of a PC colour, to decide reverse video without colours.
int luminance(int pc_color) {
    const std::uint32_t rgb = vga_rgb(pc_color);
    return static_cast<int>(299 * (rgb >> 16) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF));
}

// Whether a PC colour is light: lighter than the dark grey (8). Without
// colours a light background shows as reverse video: green, cyan, brown and
// white, the status bars, the analysis panel and the selected menu item.
bool light(int pc_color) { return luminance(pc_color) > luminance(8); }

constexpr std::uint8_t full_block = 219;

// ASCII look-alike of a code page 437 character.
char ascii_glyph(std::uint8_t ch) {
    if (ch >= 32 && ch < 127) return static_cast<char>(ch);
    switch (ch) {
        case 0: case 255: return ' ';
        case 24: case 30: return '^';
        case 25: case 31: return 'v';
        case 16: case 26: return '>';
        case 17: case 27: return '<';
        case 179: case 186: return '|';
        case 196: return '-';
        case 205: return '=';
        case 176: case 177: case 178: case 219: case 220: case 221: case 222: case 223: case 254: return '#';
        case 7: case 249: case 250: return '.';
        default: break;
    }
    if (ch >= 180 && ch <= 218) return '+';  // corners, tees and crossings
    return '?';
}

// Appends the bytes of one screen character.
void append_glyph(std::string& out, std::uint8_t ch, GlyphMode mode) {
    if (mode == GlyphMode::ascii)
        out += ascii_glyph(ch);
    else
        append_utf8(out, cp437_to_unicode(ch));
}

// Whether a character goes out as one printable ASCII byte, which every
// terminal advances by exactly one column. Box and block characters are
// drawn double-width by some terminals (East Asian ambiguous width).
bool single_column(std::uint8_t ch, GlyphMode mode) {
    if (mode == GlyphMode::ascii) return true;
    const char32_t cp = cp437_to_unicode(ch);
    return cp >= 0x20 && cp < 0x7F;
}

void append_number(std::string& out, int n) { out += std::to_string(n); }

// DECSCUSR code for a PC cursor shape: a blinking block for shapes that
// start near the top of the cell (or wrap around), else a blinking underline.
int cursor_shape_code(int start, int end) { return (start > end || start <= 2) ? 1 : 3; }

static_assert(std::has_unique_object_representations_v<Cell>, "rows are compared with memcmp");

// Unchanged cells between two changes that are rewritten rather than
// skipped with a cursor move.
constexpr int max_gap = 4;
// Shortest runs of blanks worth an erase: at a run's end (ECH, or EL for
// the row's end) and inside a run, where a move past them must follow.
constexpr int min_erase_at_end = 5;
constexpr int min_erase_inside = 10;
// Changed cells in a row's blank end for which EL beats writing them.
constexpr int min_erase_tail = 3;
// Cells between the cursor and a run that are rewritten rather than moved
// over: CUF costs 3 bytes for one column and 4 for up to nine, each
// rewritten ASCII cell one.
constexpr int max_rewrite = 3;

// CSI n <final>, the number left out where it is the default 1.
void append_csi(std::string& out, int n, char final) {
    out += "\x1b[";
    if (n != 1) out += std::to_string(n);
    out += final;
}

}  // namespace

int ansi_of_pc(int pc_color) { return ansi_numbers[pc_color & 7]; }
int xterm256_of_pc(int pc_color) { return xterm256_numbers[pc_color & 15]; }

std::string glyph_bytes(std::uint8_t ch, GlyphMode mode) {
    std::string out;
    append_glyph(out, ch, mode);
    return out;
}

Renderer::Style Renderer::style_of(std::uint8_t attr) const {
    Style s;
    s.blink = attribute_blink(attr);
    if (options_.colors == ColorMode::none) {
        // Without colours, a light background is reverse video and a bright
        // foreground bold: the analysis window's highlighted figures (yellow
        // on cyan) stand out from the others (black on cyan), the keys named
        // in bright white from the text around them.
        s.reverse = light(attribute_bg(attr));
        s.bold = attribute_fg(attr) >= 8;
    } else {
        s.fg = attribute_fg(attr);
        s.bg = attribute_bg(attr);
    }
    return s;
}

void Renderer::append_color(std::string& out, int pc_color, bool background) const {
    switch (options_.colors) {
        case ColorMode::truecolor: {
            const std::uint32_t rgb = vga_rgb(pc_color);
            out += background ? "48;2;" : "38;2;";
            append_number(out, static_cast<int>(rgb >> 16));
            out += ';';
            append_number(out, static_cast<int>((rgb >> 8) & 0xFF));
            out += ';';
            append_number(out, static_cast<int>(rgb & 0xFF));
            break;
        }
        case ColorMode::ansi256:
            out += background ? "48;5;" : "38;5;";
            append_number(out, xterm256_of_pc(pc_color));
            break;
        case ColorMode::ansi16:
            // Bright colours are 90 to 97 (and backgrounds 100 to 107, which
            // only full blocks drawn as blanks use), never bold.
            if (background)
                append_number(out, (pc_color < 8 ? 40 : 100) + ansi_of_pc(pc_color));
            else
                append_number(out, (pc_color < 8 ? 30 : 90) + ansi_of_pc(pc_color));
            break;
        case ColorMode::none:
            break;
    }
}

void Renderer::set_style(std::string& out, const Style& s) {
    if (s == style_) return;
    std::string codes;
    auto add = [&codes](const char* code) {
        if (!codes.empty()) codes += ';';
        codes += code;
    };
    if (s.fg != style_.fg) {
        if (!codes.empty()) codes += ';';
        append_color(codes, s.fg, false);
    }
    if (s.bg != style_.bg) {
        if (!codes.empty()) codes += ';';
        append_color(codes, s.bg, true);
    }
    if (s.blink != style_.blink) add(s.blink ? "5" : "25");        // SGR blink on / off
    if (s.reverse != style_.reverse) add(s.reverse ? "7" : "27");  // SGR reverse on / off
    if (s.bold != style_.bold) add(s.bold ? "1" : "22");            // SGR bold on / off
    out += "\x1b[";  // CSI
    out += codes;
    out += 'm';      // SGR
    style_ = s;
}

// The shortest sequence that puts the cursor at (row, col) and is right
// whatever width the terminal gave the glyphs since the last move: one
// relative to the cursor only where its column is exactly known, one that
// keeps the row only where the row is known.
void Renderer::move_to(std::string& out, int row, int col) {
    // Sequences that name a column or row of the window add the picture's
    // place in it; a carriage return reaches the picture's first column only
    // where that is the window's.
    const int window_row = row + top_;
    const int window_col = col + left_;
    std::string best = "\x1b[";  // CSI row;col H: cursor position, 1-based
    if (window_row != 1 || window_col != 1) best += std::to_string(window_row);
    if (window_col != 1) best += ';' + std::to_string(window_col);
    best += 'H';
    auto consider = [&best](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (row_ == row) {
        if (window_col == 1) consider("\r");
        std::string cha;
        append_csi(cha, window_col, 'G');  // CHA: column absolute
        consider(std::move(cha));
        if (exact() && col > col_) {
            std::string cuf;
            append_csi(cuf, col - col_, 'C');  // CUF: cursor forward
            consider(std::move(cuf));
        }
    } else if (row_ != 0 && row == row_ + 1 && window_col == 1) {
        consider("\r\n");  // never from the bottom row: row_ + 1 is on the screen
    }
    out += best;
    row_ = row;
    col_ = col;
    widest_col_ = col;
}

bool Renderer::block_as_blank(int color) const {
    switch (options_.colors) {
        case ColorMode::truecolor:
        case ColorMode::ansi256:
        case ColorMode::none:  // reverse video shows the terminal's own colour
            return true;
        case ColorMode::ansi16:
            return color < 8 || options_.bright_backgrounds;
    }
    return false;
}

Renderer::Look Renderer::look_of(const Cell& c) const {
    Look look{c.ch, style_of(c.attr), c.ch == ' '};
    // A full block covers its cell with its colour: as a blank on that
    // colour it shows no seams between cells and needs no glyph the locale
    // may lack. A blinking one keeps its glyph, which blinks.
    const int fg = attribute_fg(c.attr);
    if (c.ch == full_block && !look.style.blink && block_as_blank(fg)) {
        look.ch = ' ';
        look.blank = true;
        if (options_.colors == ColorMode::none) {
            look.style.reverse = light(fg);
            look.style.bold = false;
        } else {
            look.style.bg = fg;
        }
    }
    return look;
}

Renderer::Style Renderer::send_style(const Look& look) const {
    if (!look.blank) return look.style;
    Style s = style_;
    s.bg = look.style.bg;
    s.reverse = look.style.reverse;
    return s;
}

bool Renderer::erasable(const Cell& c) const {
    if (!options_.erase_fills) return false;
    const Look look = look_of(c);
    return look.blank && !look.style.reverse;
}

void Renderer::erase(std::string& out, int row, int col, int count, const Cell& blank) {
    if (!cursor_at(row, col)) move_to(out, row, col);
    set_style(out, send_style(look_of(blank)));
    if (count == 0 && line_end_is_edge_)
        out += "\x1b[K";  // EL: erase to the end of the line
    else if (count == 0)
        append_csi(out, Screen::cols - col + 1, 'X');  // ECH to column 80: EL would paint beyond the picture
    else
        append_csi(out, count, 'X');  // ECH: erase characters
}

bool Renderer::rewrite_up_to(std::string& out, const Screen& screen, int row, int col) {
    if (!exact() || row_ != row || col <= col_ || col - col_ > max_rewrite) return false;
    const std::size_t base = static_cast<std::size_t>((row - 1) * Screen::cols - 1);
    for (int k = col_; k < col; ++k) {
        const Cell& c = screen.cells()[base + static_cast<std::size_t>(k)];
        const Look look = look_of(c);
        if (!(cells_[base + static_cast<std::size_t>(k)] == c) || !single_column(look.ch, options_.glyphs) ||
            send_style(look) != style_)
            return false;
    }
    for (int k = col_; k < col; ++k) append_glyph(out, look_of(screen.cells()[base + static_cast<std::size_t>(k)]).ch, options_.glyphs);
    widest_col_ += col - col_;
    col_ = col;
    return true;
}

void Renderer::write_run(std::string& out, const Screen& screen, int row, int first, int last) {
    // A run starts with a move that does not trust the width of glyphs
    // drawn before it (see move_to). The move is left out only where the
    // terminal's cursor is known to stand at the run's start: after a move
    // on this row and nothing but ASCII since (each byte one column on every
    // terminal). That is the common case of a typed character, whose cell
    // is where the last one left the cursor.
    if (!cursor_at(row, first) && !rewrite_up_to(out, screen, row, first)) move_to(out, row, first);
    const std::size_t base = static_cast<std::size_t>((row - 1) * Screen::cols - 1);
    auto at = [&](int col) -> const Cell& { return screen.cells()[base + static_cast<std::size_t>(col)]; };
    auto keep = [&](int col) { cells_[base + 1 + static_cast<std::size_t>(col - 1)] = at(col); };
    for (int col = first; col <= last;) {
        const Cell& c = at(col);
        if (erasable(c)) {
            const int bg = look_of(c).style.bg;
            int end = col;
            while (end < last && erasable(at(end + 1)) && look_of(at(end + 1)).style.bg == bg) ++end;
            const int count = end - col + 1;
            if (count >= (end == last ? min_erase_at_end : min_erase_inside)) {
                erase(out, row, col, count, c);
                for (int k = col; k <= end; ++k) keep(k);
                col = end + 1;
                if (col <= last) move_to(out, row, col);
                continue;
            }
        }
        const Look look = look_of(c);
        set_style(out, send_style(look));
        append_glyph(out, look.ch, options_.glyphs);
        const bool narrow = single_column(look.ch, options_.glyphs);
        widest_col_ += narrow ? 1 : 2;
        ++col_;
        keep(col);
        ++col;
    }
    // Past column 80 the cursor waits to wrap: its column is not to be
    // trusted, its row is (a carriage return or a column move keeps it).
    // Glyphs drawn wide may have wrapped the row itself.
    if (col_ > Screen::cols) col_ = 0;
    if (widest_col_ > Screen::cols + 1) row_ = col_ = 0;
}

void Renderer::render_row(std::string& out, const Screen& screen, int row, bool repaint) {
    const std::size_t base = static_cast<std::size_t>(row - 1) * Screen::cols;
    const auto& now = screen.cells();
    auto at = [&](int col) -> const Cell& { return now[base + static_cast<std::size_t>(col - 1)]; };
    auto changed = [&](int col) { return repaint || !(cells_[base + static_cast<std::size_t>(col - 1)] == at(col)); };
    // The row's blank end: from `tail` on, blanks of one background.
    int tail = Screen::cols + 1;
    if (erasable(at(Screen::cols))) {
        const int bg = look_of(at(Screen::cols)).style.bg;
        while (tail > 1 && erasable(at(tail - 1)) && look_of(at(tail - 1)).style.bg == bg) --tail;
    }
    int changed_in_tail = 0;
    for (int col = tail; col <= Screen::cols; ++col) changed_in_tail += changed(col) ? 1 : 0;
    const bool erase_tail = changed_in_tail >= min_erase_tail;
    const int end = erase_tail ? tail - 1 : Screen::cols;

    int first = 0;
    int last = 0;
    for (int col = 1; col <= end; ++col) {
        if (!changed(col)) continue;
        if (first != 0 && col - last - 1 > max_gap) {
            write_run(out, screen, row, first, last);
            first = 0;
        }
        if (first == 0) first = col;
        last = col;
    }
    if (first != 0) write_run(out, screen, row, first, last);
    if (erase_tail) {
        erase(out, row, tail, 0, at(tail));
        for (int col = tail; col <= Screen::cols; ++col) cells_[base + static_cast<std::size_t>(col - 1)] = at(col);
    }
}

void Renderer::place_cursor(std::string& out, const Screen& screen) {
    if (!screen.cursor_visible()) {
        if (cursor_visible_) out += "\x1b[?25l";  // DECTCEM: hide cursor
        cursor_visible_ = false;
        return;
    }
    if (!cursor_at(screen.raw_row(), screen.raw_col()) && !rewrite_up_to(out, screen, screen.raw_row(), screen.raw_col()))
        move_to(out, screen.raw_row(), screen.raw_col());
    if (options_.cursor_shapes) {
        const int shape = cursor_shape_code(screen.shape_start(), screen.shape_end());
        if (shape != cursor_shape_) {
            out += "\x1b[";  // CSI n SP q: DECSCUSR, set cursor shape
            out += std::to_string(shape);
            out += " q";
            cursor_shape_ = shape;
        }
    }
    if (!cursor_visible_) out += "\x1b[?25h";  // DECTCEM: show cursor
    cursor_visible_ = true;
}

void Renderer::set_window(int cols, int rows) {
    const int left = cols > Screen::cols ? (cols - Screen::cols) / 2 : 0;
    const int top = rows > Screen::rows ? (rows - Screen::rows) / 2 : 0;
    const bool edge = left + Screen::cols >= cols;
    if (left == left_ && top == top_ && edge == line_end_is_edge_) return;
    left_ = left;
    top_ = top;
    line_end_is_edge_ = edge;
    invalidate();
}

std::string Renderer::render(const Screen& screen) { return render(screen, std::string::npos); }

std::string Renderer::render(const Screen& screen, std::size_t budget) {
    std::string out;
    const bool repaint = !known_;
    complete_ = true;
    if (repaint) {
        out += "\x1b[0m";     // SGR 0: attributes off, default colours
        out += "\x1b[?25l";   // DECTCEM: hide cursor while drawing
        out += "\x1b[H";      // cursor home
        out += "\x1b[2J";     // ED 2: erase the whole display, in the default colours
        style_ = Style{};
        cursor_visible_ = false;
        cursor_shape_ = 0;
        // Home is the picture's first cell where the picture starts the window.
        row_ = col_ = (left_ == 0 && top_ == 0) ? 1 : 0;
        widest_col_ = col_;
    }
    const auto& now = screen.cells();
    for (int row = 1; row <= Screen::rows; ++row) {
        const std::size_t base = static_cast<std::size_t>(row - 1) * Screen::cols;
        // Most presents change a cell or two: unchanged rows are passed over
        // whole, compared as bytes (a cell is two bytes, no padding).
        if (!repaint && std::memcmp(&now[base], &cells_[base], sizeof(Cell) * Screen::cols) == 0) continue;
        // Over the budget, the rows left wait for the next frame (a repaint
        // always goes whole: the cleared rows have no cells to stand for them).
        if (!repaint && out.size() >= budget) {
            complete_ = false;
            break;
        }
        render_row(out, screen, row, repaint);
    }
    place_cursor(out, screen);
    known_ = true;
    return out;
}

}  // namespace console

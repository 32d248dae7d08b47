// A terminal emulator that no one here wrote (libvterm), as a judge of the
// bytes the renderer sends: feed it bytes, then compare what it shows with a
// Screen. Only *_vterm_test.cpp files include this header.
#pragma once

#include <vterm.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/core/cp437.h"
#include "console/terminal/renderer.h"
#include "console/core/screen.h"

namespace dptest {

class Emulator {
public:
    explicit Emulator(int rows = 25, int cols = 80) : vt_(vterm_new(rows, cols)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = &Emulator::on_prop;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_reset(screen_, 1);
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    // The cell at 1-based (row, col).
    VTermScreenCell cell(int row, int col) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
        return c;
    }
    // The code point shown at (row, col); an erased cell shows a blank.
    char32_t char_at(int row, int col) const {
        const auto c = cell(row, col);
        return c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
    }
    // A colour as 0xRRGGBB.
    std::uint32_t rgb(VTermColor color) const {
        vterm_screen_convert_color_to_rgb(screen_, &color);
        return (static_cast<std::uint32_t>(color.rgb.red) << 16) | (static_cast<std::uint32_t>(color.rgb.green) << 8) |
               color.rgb.blue;
    }
    // Text of a row (ASCII cells only; others as '?').
    std::string row_text(int row) const {
        std::string out;
        for (int col = 1; col <= cols(); ++col) {
            const char32_t ch = char_at(row, col);
            out += ch < 128 ? static_cast<char>(ch) : '?';
        }
        return out;
    }
    // Cursor as 1-based (row, col).
    std::pair<int, int> cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return {pos.row + 1, pos.col + 1};
    }
    int cols() const {
        int rows = 0;
        int cols = 0;
        vterm_get_size(vt_, &rows, &cols);
        return cols;
    }
    int rows() const {
        int rows = 0;
        int cols = 0;
        vterm_get_size(vt_, &rows, &cols);
        return rows;
    }
    // Changes the window's size, as a terminal resized by its user.
    void resize(int rows, int cols) { vterm_set_size(vt_, rows, cols); }
    // Whether the cell at (row, col) shows nothing painted: a blank in the
    // terminal's own colours, without reverse video.
    bool untouched(int row, int col) const {
        const auto c = cell(row, col);
        return char_at(row, col) == U' ' && VTERM_COLOR_IS_DEFAULT_BG(&c.bg) && c.attrs.reverse == 0;
    }
    bool cursor_visible() const { return cursor_visible_; }
    int cursor_shape() const { return cursor_shape_; }
    bool alt_screen() const { return alt_screen_; }

private:
    static int on_prop(VTermProp prop, VTermValue* val, void* user) {
        auto* self = static_cast<Emulator*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean != 0;
        if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape_ = val->number;
        if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = val->boolean != 0;
        return 1;
    }

    VTerm* vt_;
    ::VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    bool cursor_visible_ = true;
    int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool alt_screen_ = false;
};

// The VGA text palette, written out here so that the renderer's own table is
// checked against something independent.
inline constexpr std::array<std::uint32_t, 16> vga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// ANSI colour index of PC colours 0 to 7 (red and blue swap places).
inline constexpr std::array<int, 8> ansi_index = {0, 4, 2, 6, 1, 5, 3, 7};

// PC colour whose VGA value lies nearest to rgb.
inline int nearest_vga(std::uint32_t rgb) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; ++i) {
        long d = 0;
        for (int shift : {16, 8, 0}) {
            const long a = static_cast<long>((rgb >> shift) & 0xFF);
            const long b = static_cast<long>((vga[static_cast<std::size_t>(i)] >> shift) & 0xFF);
            d += (a - b) * (a - b);
        }
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

// Whether the emulator shows PC colour `pc` for a cell colour, judged as the
// colour mode sends it; "" when it does, else what it shows.
inline std::string color_mismatch(const Emulator& em, VTermColor color, int pc, bool background,
                                  console::ColorMode mode) {
    using console::ColorMode;
    switch (mode) {
        case ColorMode::none: {
            const bool is_default = background ? VTERM_COLOR_IS_DEFAULT_BG(&color) : VTERM_COLOR_IS_DEFAULT_FG(&color);
            return is_default ? "" : "a colour without colours";
        }
        case ColorMode::ansi16: {
            const int want = ansi_index[static_cast<std::size_t>(pc & 7)] + (pc >= 8 ? 8 : 0);
            if (VTERM_COLOR_IS_INDEXED(&color) && color.indexed.idx == want) return "";
            return "index " + std::to_string(VTERM_COLOR_IS_INDEXED(&color) ? color.indexed.idx : -1);
        }
        case ColorMode::ansi256: {
            const int got = nearest_vga(em.rgb(color));
            return got == pc ? "" : "nearest PC colour " + std::to_string(got);
        }
        case ColorMode::truecolor: {
            const std::uint32_t got = em.rgb(color);
            return got == vga[static_cast<std::size_t>(pc)] ? "" : "rgb " + std::to_string(got);
        }
    }
    return "?";
}

// PC colours that count as light without colours (judged by eye from the
// VGA palette): green, cyan, brown, white and the bright colours but grey.
inline bool light_without_colours(int pc) {
    constexpr std::array<bool, 16> light = {false, false, true,  true, false, false, true, true,
                                            false, true,  true,  true, true,  true,  true, true};
    return light[static_cast<std::size_t>(pc & 15)];
}

// What the emulator shows at (row, col) where the screen holds a full block
// of colour `pc`: the block glyph in that colour, or a blank whose
// background is that colour (without colours: a solid light cell is a
// reversed blank or an unreversed block glyph). "" when it shows that.
inline std::string block_mismatch(const Emulator& em, int row, int col, int pc, const console::RenderOptions& options) {
    const VTermScreenCell got = em.cell(row, col);
    const char32_t ch = em.char_at(row, col);
    const char32_t glyph = options.glyphs == console::GlyphMode::utf8 ? U'\u2588' : U'#';
    const bool reverse = got.attrs.reverse != 0;
    if (options.colors == console::ColorMode::none) {
        const bool solid_light = ch == U' ' ? reverse : (ch == glyph && !reverse);
        if (ch != U' ' && ch != glyph) return "shows U+" + std::to_string(ch) + " for a full block";
        return solid_light == light_without_colours(pc) ? "" : "a full block of the wrong lightness";
    }
    if (reverse) return "reverse video on a full block";
    if (ch == U' ') {
        const std::string m = color_mismatch(em, got.bg, pc, true, options.colors);
        return m.empty() ? "" : "full block as a blank: background " + m;
    }
    if (ch != glyph) return "shows U+" + std::to_string(ch) + " for a full block";
    const std::string m = color_mismatch(em, got.fg, pc, false, options.colors);
    return m.empty() ? "" : "full block glyph: foreground " + m;
}

// The first cell (or cursor state) in which the emulator differs from the
// screen rendered with `options`, described; "" when it shows the screen.
// Without colours, a light background shows as reverse video and a bright
// foreground as bold; with colours, neither is used. The picture stands
// `top` rows and `left` columns into the emulator's window.
inline std::string first_difference(const Emulator& em, const console::Screen& s, console::RenderOptions options,
                                    int top = 0, int left = 0) {
    const bool no_colours = options.colors == console::ColorMode::none;
    for (int prow = 1; prow <= console::Screen::rows; ++prow) {
        for (int pcol = 1; pcol <= console::Screen::cols; ++pcol) {
            const console::Cell want = s.cell(prow, pcol);
            const int row = prow + top;
            const int col = pcol + left;
            const VTermScreenCell got = em.cell(row, col);
            const std::string where = "(" + std::to_string(prow) + "," + std::to_string(pcol) + ") ";
            const int fg = console::attribute_fg(want.attr);
            const int bg = console::attribute_bg(want.attr);
            if (want.ch == 219 && !console::attribute_blink(want.attr)) {
                const std::string m = block_mismatch(em, row, col, fg, options);
                if (!m.empty()) return where + m;
                continue;
            }
            const std::string glyph = console::glyph_bytes(want.ch, options.glyphs);
            const char32_t want_ch = options.glyphs == console::GlyphMode::utf8
                                         ? console::cp437_to_unicode(want.ch)
                                         : static_cast<char32_t>(static_cast<unsigned char>(glyph[0]));
            if (em.char_at(row, col) != want_ch)
                return where + "shows U+" + std::to_string(em.char_at(row, col)) + " for character " +
                       std::to_string(want.ch);
            // A blank shows its background alone: its foreground, blink and
            // bold are not seen (an erase leaves them as they were).
            const bool blank = want_ch == U' ';
            std::string m = blank ? "" : color_mismatch(em, got.fg, fg, false, options.colors);
            if (!m.empty()) return where + "foreground " + std::to_string(fg) + ": " + m;
            m = color_mismatch(em, got.bg, bg, true, options.colors);
            if (!m.empty()) return where + "background " + std::to_string(bg) + ": " + m;
            if (!blank && (got.attrs.blink != 0) != console::attribute_blink(want.attr)) return where + "blink differs";
            const bool want_reverse = no_colours && light_without_colours(bg);
            if ((got.attrs.reverse != 0) != want_reverse) return where + (want_reverse ? "not reversed" : "reversed");
            const bool want_bold = no_colours && fg >= 8;
            if (!blank && (got.attrs.bold != 0) != want_bold) return where + (want_bold ? "not bold" : "bold");
        }
    }
    if (em.cursor_visible() != s.cursor_visible()) return "cursor visibility differs";
    if (s.cursor_visible() && em.cursor() != std::make_pair(s.raw_row() + top, s.raw_col() + left))
        return "cursor at (" + std::to_string(em.cursor().first) + "," + std::to_string(em.cursor().second) + ")";
    return "";
}

}  // namespace dptest

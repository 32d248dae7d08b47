// The renderer judged by libvterm: its bytes, fed to an emulator, must show
// the screen's characters, colours, blink and cursor, for every colour mode
// and glyph mode, on a first frame and after many changes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/terminal/renderer.h"
#include "console/core/screen.h"
#include "headless.h"
#include "sample_data.h"
#include "app/scene_sequence.h"
#include "vterm_emulator.h"

namespace {

using console::Cell;
using console::ColorMode;
using console::GlyphMode;
using console::RenderOptions;
using console::Screen;

const std::vector<RenderOptions> all_modes = {
    {ColorMode::truecolor, GlyphMode::utf8, true}, {ColorMode::ansi256, GlyphMode::utf8, true},
    {ColorMode::ansi16, GlyphMode::utf8, true},    {ColorMode::none, GlyphMode::utf8, true},
    {ColorMode::truecolor, GlyphMode::ascii, true}, {ColorMode::ansi16, GlyphMode::ascii, false},
};

std::string mode_name(const RenderOptions& o) {
    static const char* colors[] = {"none", "16", "256", "truecolor"};
    return std::string(colors[static_cast<int>(o.colors)]) + (o.glyphs == GlyphMode::utf8 ? "/utf8" : "/ascii");
}

// Every character code 0 to 255 and every attribute byte, spread so that
// each attribute meets many characters; the last cells are row 25, col 80.
Screen every_cell_kind() {
    Screen s;
    for (int row = 1; row <= Screen::rows; ++row)
        for (int col = 1; col <= Screen::cols; ++col) {
            const int i = (row - 1) * Screen::cols + (col - 1);
            s.put_cell(row, col, Cell{static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>((i * 37) % 256)});
        }
    s.put_cell(25, 80, Cell{205, 0xB3});  // a double line, blinking cyan on cyan in the corner cell
    return s;
}

// The box-drawing and block characters 176 to 223 in the PC's own frames,
// with a visible cursor in the last column.
Screen box_characters() {
    Screen s;
    s.function_key_line_off();
    s.set_color(7, 1);
    s.clear();
    for (int ch = 176; ch <= 223; ++ch) {
        const int k = ch - 176;
        s.put_cell(2 + k / 16, 10 + (k % 16) * 3, Cell{static_cast<std::uint8_t>(ch), console::make_attribute(15, 1)});
    }
    s.locate(1, 1);
    s.print(std::string(1, '\xc9') + std::string(78, '\xcd') + std::string(1, '\xbb'));  // full-width frame top
    s.locate(25, 1);
    s.set_color(0, 3);
    s.print(std::string(80, ' '));  // a status bar across row 25, to column 80
    s.locate(12, 80, 1, 0, 7);
    return s;
}

TEST(RendererVterm, FirstFramesShowEveryCharacterAndColour) {
    for (const auto& mode : all_modes) {
        for (const Screen& screen : {every_cell_kind(), box_characters()}) {
            dptest::Emulator em;
            console::Renderer r(mode);
            em.feed(r.render(screen));
            EXPECT_EQ(dptest::first_difference(em, screen, mode), "") << mode_name(mode);
        }
    }
}

TEST(RendererVterm, ManySmallChangesKeepTheTerminalInStep) {
    for (const auto& mode : all_modes) {
        std::mt19937 rng(1234);
        Screen screen = box_characters();
        dptest::Emulator em;
        console::Renderer r(mode);
        em.feed(r.render(screen));
        for (int step = 0; step < 60; ++step) {
            const int changes = static_cast<int>(rng() % 40) + 1;
            for (int k = 0; k < changes; ++k) {
                const int row = static_cast<int>(rng() % 25) + 1;
                const int col = static_cast<int>(rng() % 80) + 1;
                screen.put_cell(row, col, Cell{static_cast<std::uint8_t>(rng() % 256), static_cast<std::uint8_t>(rng() % 256)});
            }
            if (step % 3 == 0) {
                const int visible = static_cast<int>(rng() % 2);
                const int start = static_cast<int>(rng() % 9);
                screen.locate(static_cast<int>(rng() % 25) + 1, static_cast<int>(rng() % 80) + 1, visible, start, 7);
            }
            em.feed(r.render(screen));
            ASSERT_EQ(dptest::first_difference(em, screen, mode), "") << mode_name(mode) << " step " << step;
        }
    }
}

TEST(RendererVterm, FramesCutToABudgetEndWithTheNewestScreen) {
    // A slow link sends big changes in pieces, and a newer screen may come
    // before the last piece: the rows left out go from the newest screen,
    // and the terminal ends showing exactly that.
    for (const auto& mode : all_modes) {
        SCOPED_TRACE(mode_name(mode));
        std::mt19937 rng(99);
        Screen screen = box_characters();
        dptest::Emulator em;
        console::Renderer r(mode);
        em.feed(r.render(screen, 64));
        ASSERT_TRUE(r.complete()) << "a first frame is never cut";
        int pieces = 0;
        for (int step = 0; step < 20; ++step) {
            for (int k = 0; k < 300; ++k)
                screen.put_cell(static_cast<int>(rng() % 25) + 1, static_cast<int>(rng() % 80) + 1,
                                Cell{static_cast<std::uint8_t>(rng() % 256), static_cast<std::uint8_t>(rng() % 256)});
            // Two pieces of this screen, then the rest from the next one.
            for (int piece = 0; piece < 2; ++piece) {
                const std::string bytes = r.render(screen, 64);
                EXPECT_LE(bytes.size(), 64u + 1200u) << "one row past the budget at most";
                em.feed(bytes);
                ++pieces;
            }
            ASSERT_FALSE(r.complete()) << "300 changes do not fit two pieces of 64 bytes";
        }
        for (int guard = 0; guard < 100 && !r.complete(); ++guard) em.feed(r.render(screen, 64));
        EXPECT_TRUE(r.complete());
        EXPECT_EQ(dptest::first_difference(em, screen, mode), "");
        EXPECT_EQ(r.render(screen, 64), "") << "nothing is left to send";
    }
}

TEST(RendererVterm, PrintedTextAndScrollingArrive) {
    // Frames made by the screen's own print rules: typed text, a wrap at
    // column 80 and a scroll of the viewport.
    const RenderOptions mode{ColorMode::ansi16, GlyphMode::utf8, true};
    Screen screen;
    screen.function_key_line_off();
    dptest::Emulator em;
    console::Renderer r(mode);
    screen.set_color(14, 1);
    screen.clear();
    screen.locate(24, 1, 1, 6, 8);
    for (char c : std::string(85, 'x') + "typed one by one") {
        screen.print(std::string(1, c));
        em.feed(r.render(screen));
    }
    ASSERT_EQ(dptest::first_difference(em, screen, mode), "");
    EXPECT_EQ(em.cursor_shape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
}

TEST(RendererVterm, WithoutColoursLightBackgroundsShowReversed) {
    const RenderOptions mode{ColorMode::none, GlyphMode::utf8, true};
    Screen screen;
    screen.put_cell(25, 1, Cell{'F', console::make_attribute(0, 3)});  // status bar: black on cyan
    screen.put_cell(5, 1, Cell{'t', console::make_attribute(7, 1)});   // normal text: white on blue
    dptest::Emulator em;
    console::Renderer r(mode);
    em.feed(r.render(screen));
    EXPECT_TRUE(em.cell(25, 1).attrs.reverse);
    EXPECT_FALSE(em.cell(5, 1).attrs.reverse);
}

TEST(RendererVterm, WithoutColoursTheHighlightAndTheKeysStandOut) {
    // The analysis window: figures black on cyan, a differing one yellow on
    // cyan; a key named in bright white among white text on blue; the
    // selected menu item black on white beside the others, white on blue.
    const RenderOptions mode{ColorMode::none, GlyphMode::utf8, true};
    Screen screen;
    screen.put_cell(12, 10, Cell{'3', console::make_attribute(0, 3)});
    screen.put_cell(12, 20, Cell{'5', console::make_attribute(14, 3)});
    screen.put_cell(20, 10, Cell{'p', console::make_attribute(7, 1)});
    screen.put_cell(20, 20, Cell{'S', console::make_attribute(15, 1)});
    screen.put_cell(7, 30, Cell{'P', console::make_attribute(0, 7)});
    screen.put_cell(8, 30, Cell{'S', console::make_attribute(7, 1)});
    dptest::Emulator em;
    console::Renderer r(mode);
    em.feed(r.render(screen));
    ASSERT_EQ(dptest::first_difference(em, screen, mode), "");
    auto look = [&](int row, int col) {
        const auto attrs = em.cell(row, col).attrs;
        return std::make_pair(attrs.reverse != 0, attrs.bold != 0);
    };
    EXPECT_NE(look(12, 10), look(12, 20)) << "highlighted figure";
    EXPECT_NE(look(20, 10), look(20, 20)) << "key in the text";
    EXPECT_NE(look(7, 30), look(8, 30)) << "selected menu item";
}

TEST(RendererVterm, EveryFrameOfAPassShowsInTheFallbackModes) {
    // The modes the tmux test leaves out: the C locale's ASCII glyphs with
    // and without colours, and 16 colours without bright backgrounds. The
    // narration panels are full blocks: they must show as solid cells, never
    // as '#', wherever a background can carry their colour.
    const std::vector<RenderOptions> modes = {
        {ColorMode::ansi256, GlyphMode::ascii, true},
        {ColorMode::none, GlyphMode::ascii, true},
        {ColorMode::ansi16, GlyphMode::utf8, true, true, false},
    };
    dptest::TempDir dir;
    dptest::copy_sample_weeks(dir.path());
    for (const auto& mode : modes) {
        dptest::HeadlessDemo h;
        h.key(0, " ");
        console::Renderer r(mode);
        dptest::Emulator em;
        std::size_t frames = 0;
        std::size_t blocks = 0;         // full blocks in the frames checked
        std::size_t blocks_as_hash = 0;  // ... that showed as '#'
        std::string difference;
        console::Screen last;
        h.backend.add_observer([&](const Screen& s, std::int64_t) {
            const std::string bytes = r.render(s);
            em.feed(bytes);
            if (difference.empty() && frames % 5 == 0) {
                for (int row = 1; row <= Screen::rows; ++row)
                    for (int col = 1; col <= Screen::cols; ++col) {
                        if (s.cell(row, col).ch != 219) continue;
                        ++blocks;
                        if (em.char_at(row, col) == U'#') ++blocks_as_hash;
                    }
                difference = dptest::first_difference(em, s, mode);
                if (!difference.empty()) difference = "frame " + std::to_string(frames) + ": " + difference;
            }
            ++frames;
            last = s;
        });
        h.run(stage::Scene::startup);
        ASSERT_GT(frames, 1000u);
        EXPECT_EQ(difference, "") << mode_name(mode);
        EXPECT_EQ(dptest::first_difference(em, last, mode), "") << mode_name(mode);
        EXPECT_GT(blocks, 0u);
        EXPECT_EQ(blocks_as_hash, 0u) << mode_name(mode);
    }
}

}  // namespace

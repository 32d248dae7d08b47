/*
 * Plays one headless pass of the demonstration and encodes each presented frame four ways: by the
 * renderer in 256 colours, by one that repaints in full, by one in 16 colours, and by curses. An
 * observer adds up the bytes and replays the first and last of these streams into an emulator
 * each, which check() compares with the frame. Encoders and emulators carry state between frames,
 * so they must get each frame once, in order.
 */
#include "output_volume.h"

#include "console/core/console.h"
#include "console/core/headless_backend.h"
#include "console/terminal/renderer.h"
#include "curses_mirror.h"
#include "app/scene_sequence.h"
#include "vterm_emulator.h"

namespace bench {
namespace {

using console::ColorMode;
using console::GlyphMode;
using console::RenderOptions;
using console::Screen;

// Cells in which two screens differ.
int changed_cells(const Screen& a, const Screen& b) {
    int n = 0;
    for (int row = 1; row <= Screen::rows; ++row)
        for (int col = 1; col <= Screen::cols; ++col) n += a.cell(row, col) == b.cell(row, col) ? 0 : 1;
    return n;
}

}  // namespace

VolumeResult measure_output_volume(std::size_t sample) {
    const RenderOptions ours_options{ColorMode::ansi256, GlyphMode::utf8, true};
    // ncurses sends colour numbers 0 to 15: judged as the 16 ANSI colours.
    const RenderOptions curses_options{ColorMode::ansi16, GlyphMode::utf8, true};
    console::Renderer ours(ours_options);
    console::Renderer naive(ours_options);
    console::Renderer ours16(curses_options);
    CursesMirror curses;
    dptest::Emulator ours_screen;
    dptest::Emulator curses_screen;

    VolumeResult r;
    Screen previous;
    console::KeyScript keys;
    keys.add(0, " ");
    console::HeadlessBackend backend(std::move(keys));
    Screen last;
    auto check = [&](const Screen& s) {
        ++r.checked;
        const std::string a = dptest::first_difference(ours_screen, s, ours_options);
        const std::string b = dptest::first_difference(curses_screen, s, curses_options);
        if (!a.empty()) ++r.ours_wrong;
        if (!b.empty()) ++r.curses_wrong;
        // Only the first difference of the pass is kept; if both streams differ in one frame, ours
        // is the one described.
        if (r.first_wrong.empty() && !a.empty()) r.first_wrong = "ours, frame " + std::to_string(r.frames) + ": " + a;
        if (r.first_wrong.empty() && !b.empty()) r.first_wrong = "ncurses, frame " + std::to_string(r.frames) + ": " + b;
    };
    backend.add_observer([&](const Screen& s, std::int64_t) {
        const std::string a = ours.render(s);
        const std::string b = curses.present(s);
        naive.invalidate();
        r.naive += naive.render(s).size();
        r.ours16 += ours16.render(s).size();
        ours_screen.feed(a);
        curses_screen.feed(b);
        r.ours += a.size();
        r.curses += b.size();
        // Frame 0 has no predecessor to compare with, so its bytes count as the first paint.
        if (r.frames == 0) {
            r.first_ours = a.size();
            r.first_curses = b.size();
        } else if (changed_cells(previous, s) == 1) {
            ++r.typed;
            r.typed_ours += a.size();
            r.typed_curses += b.size();
        }
        // Both emulators must already hold this frame. sample must not be 0, the divisor here.
        if (r.frames % sample == 0) check(s);
        previous = s;
        last = s;
        ++r.frames;
    });
    app::run_demo_on(backend);  // ends at the run-again prompt, the script used up
    // The last frame is checked even if already sampled: 21 frames with sample 10 give checks at
    // 0, 10, 20 and again here, so checked is 4.
    check(last);
    r.pass_ticks = backend.now();
    return r;
}

}  // namespace bench

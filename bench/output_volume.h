// Output volume of one whole headless pass: the renderer's bytes for every
// presented frame (xterm-256color, 256-colour mode), beside ncursesw given
// the same frames and beside a naive full repaint per present; the bytes of
// "typed characters" (frames that differ from the previous one in exactly
// one cell); and a check that both streams show the same screens when
// replayed into one terminal emulator (libvterm).
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct VolumeResult {
    std::size_t frames = 0;           // presents of the pass
    std::int64_t pass_ticks = 0;      // ticks of the pass on the virtual clock
    std::size_t ours = 0;             // bytes of the renderer for the pass
    std::size_t curses = 0;           // bytes of ncurses for the pass
    std::size_t naive = 0;            // bytes of a full repaint per present
    std::size_t ours16 = 0;           // bytes of the renderer in 16-colour mode, as ncurses sends colours
    std::size_t first_ours = 0;       // bytes of the first paint
    std::size_t first_curses = 0;
    std::size_t typed = 0;            // frames that differ in exactly one cell
    std::size_t typed_ours = 0;       // their bytes
    std::size_t typed_curses = 0;
    std::size_t checked = 0;          // frames compared in the emulator
    std::size_t ours_wrong = 0;       // ... where the renderer's stream differed
    std::size_t curses_wrong = 0;     // ... where ncurses's stream differed
    std::string first_wrong;          // the first difference, described
};

// Runs one pass (keys "0:SPACE", schedule files in the current directory).
// Every `sample`-th frame and the last are checked in the emulator.
VolumeResult measure_output_volume(std::size_t sample);

}  // namespace bench

// The ncurses comparison: ncursesw driving xterm-256color into a file,
// given the same frames at the same present points as the renderer, with
// the 16 PC colours as colour numbers 0 to 15 (use_default_colors), the
// glyphs as wide characters and the cursor placed and shown as the screen
// says. Each present returns the bytes ncurses wrote for it.
#pragma once

#include <cstdio>
#include <string>

#include "console/core/screen.h"

namespace bench {

class CursesMirror {
public:
    CursesMirror();
    ~CursesMirror();
    CursesMirror(const CursesMirror&) = delete;
    CursesMirror& operator=(const CursesMirror&) = delete;

    // Hands ncurses the cells that changed since the last frame and the
    // cursor, refreshes, and returns what ncurses wrote meanwhile.
    std::string present(const console::Screen& screen);

private:
    std::string take_output();

    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
    void* screen_ = nullptr;  // the ncurses SCREEN
    long read_ = 0;           // bytes of out_ already taken
    console::Screen last_;
    bool first_ = true;
};

}  // namespace bench

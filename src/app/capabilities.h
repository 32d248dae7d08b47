// What the terminal can do, judged from the environment: colour mode
// (NO_COLOR, COLORTERM, TERM), glyphs (the locale's codeset), and the Linux
// console's and GNU screen's peculiarities. Pure once the environment is read, so each rule
// is a plain unit test.
#pragma once

#include <optional>
#include <string>

#include "console/terminal/renderer.h"
#include "console/terminal/terminal.h"

namespace app {

struct Environment {
    std::optional<std::string> term;
    std::optional<std::string> colorterm;
    std::optional<std::string> no_color;
    bool utf8_locale = false;
    bool in_tmux = false;  // TMUX is set: tmux, whatever TERM says
};

struct TerminalChoice {
    std::string refusal;  // why the program cannot run here ("" = it can)
    console::RenderOptions render;
    console::TerminalSetup setup;
};

// Reads TERM, COLORTERM, NO_COLOR and TMUX, and the codeset of the user's locale.
Environment read_environment();
// Chooses how to drive the terminal; `colors` is the --colors choice
// (none = auto).
TerminalChoice choose_terminal(const Environment& env, std::optional<console::ColorMode> colors);

}  // namespace app

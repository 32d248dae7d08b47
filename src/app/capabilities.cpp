#include "app/capabilities.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

namespace app {
namespace {

std::optional<std::string> env_value(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

bool contains(const std::optional<std::string>& s, const char* part) {
    return s && s->find(part) != std::string::npos;
}

// Whether a codeset name is UTF-8, however it is spelt.
bool is_utf8(std::string_view codeset) {
    std::string plain;
    for (char c : codeset)
        if (c != '-' && c != '_') plain += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return plain == "utf8";
}

}  // namespace

Environment read_environment() {
    Environment env;
    env.term = env_value("TERM");
    env.colorterm = env_value("COLORTERM");
    env.no_color = env_value("NO_COLOR");
    env.in_tmux = env_value("TMUX").has_value();
    // Only the character type: numbers keep the C locale's decimal point.
    std::setlocale(LC_CTYPE, "");
    env.utf8_locale = is_utf8(nl_langinfo(CODESET));
    return env;
}

TerminalChoice choose_terminal(const Environment& env, std::optional<console::ColorMode> colors) {
    using console::ColorMode;
    TerminalChoice choice;
    if (env.term && *env.term == "dumb") {
        choice.refusal = "TERM is 'dumb': this terminal cannot place the cursor (use another one, or --headless --record FILE)";
        return choice;
    }
    const bool linux_console = env.term && *env.term == "linux";
    if (linux_console) {
        // No alternate screen and no DECSCUSR there (it would print the "q").
        choice.setup.alternate_screen = false;
        choice.setup.cursor_shapes = false;
    }
    choice.render.cursor_shapes = choice.setup.cursor_shapes;
    // The Linux console has no bright backgrounds (SGR 100 to 107), so a
    // full block in a bright colour keeps its glyph there.
    choice.render.bright_backgrounds = !linux_console;
    // GNU screen (TERM screen..., and no TMUX) erases to the default colours
    // rather than the background in force, unless told otherwise.
    const bool gnu_screen = env.term && env.term->rfind("screen", 0) == 0 && !env.in_tmux;
    choice.render.erase_fills = !gnu_screen;
    // xterm's window operations: where TERM names an xterm-like terminal
    // (xterm takes them with allowWindowOps; others ignore them unharmed),
    // never through tmux, which keeps the window's size its own.
    choice.setup.window_ops = env.term && env.term->rfind("xterm", 0) == 0 && !env.in_tmux;
    choice.render.glyphs = env.utf8_locale ? console::GlyphMode::utf8 : console::GlyphMode::ascii;
    if (colors) {
        choice.render.colors = *colors;
    } else if (env.no_color && !env.no_color->empty()) {
        choice.render.colors = ColorMode::none;
    } else if (linux_console) {
        choice.render.colors = ColorMode::ansi16;
    } else if (env.colorterm && (*env.colorterm == "truecolor" || *env.colorterm == "24bit")) {
        choice.render.colors = ColorMode::truecolor;
    } else if (contains(env.term, "256color")) {
        choice.render.colors = ColorMode::ansi256;
    } else {
        choice.render.colors = ColorMode::ansi16;
    }
    return choice;
}

}  // namespace app

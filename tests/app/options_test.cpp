// The command line as tables: each option with its accepted forms, each bad
// value with the message it earns; the key script; the terminal choice.
#include "app/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/capabilities.h"
#include "app/key_script_parser.h"
#include "console/core/pc.h"

namespace {

using app::Options;
using console::ColorMode;

// The arguments as one line, for failure messages.
std::string joined(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    return line;
}

// Each row pairs a command line with a condition on the parsed options. The condition looks only
// at the fields the row is about, while the empty error is demanded of every row.
TEST(Options, AcceptedForms) {
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const Options&)> holds;
    };
    const std::vector<Case> cases = {
        {{}, [](const Options& o) {
             // The defaults. An unset colors means that the choice is left to the environment,
             // which is also what "auto" gives, and the script already holds one key although none
             // was asked for.
             return o.directory.empty() && o.speed == 1.0 && o.record.empty() && !o.headless && !o.colors && !o.bell &&
                    o.script.size() == 1 && !o.help && !o.version;
         }},
        {{"-C", "data"}, [](const Options& o) { return o.directory == "data"; }},
        {{"-Cdata"}, [](const Options& o) { return o.directory == "data"; }},
        {{"--directory", "/tmp/x"}, [](const Options& o) { return o.directory == "/tmp/x"; }},
        {{"--directory=/tmp/x"}, [](const Options& o) { return o.directory == "/tmp/x"; }},
        {{"--speed", "10"}, [](const Options& o) { return o.speed == 10.0; }},
        {{"--speed=0.1"}, [](const Options& o) { return o.speed == 0.1; }},
        {{"--speed", "100"}, [](const Options& o) { return o.speed == 100.0; }},
        {{"--record", "out.cast"}, [](const Options& o) { return o.record == "out.cast"; }},
        {{"--headless"}, [](const Options& o) { return o.headless; }},
        {{"--headless", "--keys", "5:A,0:B"}, [](const Options& o) { return o.headless && o.script.size() == 2; }},
        {{"--colors", "auto"}, [](const Options& o) { return !o.colors; }},
        {{"--colors", "none"}, [](const Options& o) { return o.colors == ColorMode::none; }},
        {{"--colors=16"}, [](const Options& o) { return o.colors == ColorMode::ansi16; }},
        {{"--colors", "256"}, [](const Options& o) { return o.colors == ColorMode::ansi256; }},
        {{"--colors", "truecolor"}, [](const Options& o) { return o.colors == ColorMode::truecolor; }},
        {{"--bell"}, [](const Options& o) { return o.bell; }},
        {{"--help"}, [](const Options& o) { return o.help; }},
        {{"--version"}, [](const Options& o) { return o.version; }},
        {{"--speed", "2", "--speed", "3"}, [](const Options& o) { return o.speed == 3.0; }},  // the last one counts
        {{"--", }, [](const Options& o) { return !o.headless; }},
        // Chapters by number, name or label, in any case.
        {{"--start-at", "3"}, [](const Options& o) { return o.start_at == 2; }},
        {{"--start-at", "grid"}, [](const Options& o) { return o.start_at == 2; }},
        {{"--start-at=The Master Schedule"}, [](const Options& o) { return o.start_at == 9; }},
        {{"--start-at", "CONTACT"}, [](const Options& o) { return o.start_at == 12; }},
        {{"--start-at", "1"}, [](const Options& o) { return o.start_at == 0 && o.script.size() == 1; }},
        // Run ahead or as a kiosk, a headless run presses no key unless told.
        {{"--headless", "--start-at", "13"}, [](const Options& o) { return o.start_at == 12 && o.script.empty(); }},
        {{"--kiosk"}, [](const Options& o) { return o.kiosk && !o.passes && o.script.empty(); }},
        {{"--headless", "--kiosk", "--keys", "5:A"}, [](const Options& o) { return o.kiosk && o.script.size() == 1; }},
        {{"--kiosk", "--passes", "3"}, [](const Options& o) { return o.passes == 3; }},
    };
    for (const auto& c : cases) {
        // Every row is parsed afresh, so within a row the repeated --speed shows the later value
        // replacing the earlier one. Chapters are stored counting from 0: "3" and "grid" both give
        // start_at 2.
        const auto r = app::parse_options(c.args);
        EXPECT_EQ(r.error, "") << joined(c.args);
        EXPECT_TRUE(c.holds(r.options)) << joined(c.args);
    }
}

// The messages are compared here as the parser returns them; the program's name in front and the
// hint about --help behind are not part of them.
TEST(Options, RefusedWithAMessage) {
    // The whole list follows each unknown chapter. It is written out in full, so a chapter added,
    // renamed or moved has to be changed here as well.
    const std::string chapters = "(chapters: 1 opening, 2 loading, 3 grid, 4 personnel, 5 shifts, 6 departments, 7 messages, 8 editing, 9 analysis, 10 master, 11 comparison, 12 corrections, 13 contact)";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The speeds 0.09 and 100.5 lie just outside the limits that the accepted rows reach with 0.1
    // and 100. "nan" needs its own row because comparisons with it are false, so a plain test for
    // too low or too high would let it through. In the rows with control characters, the bytes c2
    // 9b form a control character in UTF-8 and are escaped one by one, as is the invalid byte ff,
    // while a well-formed accented letter is shown unchanged.
    const std::vector<Case> cases = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"data"}, "unexpected argument 'data'"},
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"-C"}, "option '-C' needs a value"},
        {{"--directory"}, "option '--directory' needs a value"},
        {{"--directory="}, "option '--directory' needs a directory name"},
        {{"--speed"}, "option '--speed' needs a value"},
        {{"--speed", "0"}, "invalid speed '0' (a number from 0.1 to 100)"},
        {{"--speed", "0.09"}, "invalid speed '0.09' (a number from 0.1 to 100)"},
        {{"--speed", "100.5"}, "invalid speed '100.5' (a number from 0.1 to 100)"},
        {{"--speed", "-2"}, "invalid speed '-2' (a number from 0.1 to 100)"},
        {{"--speed", "fast"}, "invalid speed 'fast' (a number from 0.1 to 100)"},
        {{"--speed", "2x"}, "invalid speed '2x' (a number from 0.1 to 100)"},
        {{"--speed", "nan"}, "invalid speed 'nan' (a number from 0.1 to 100)"},
        {{"--speed", ""}, "invalid speed '' (a number from 0.1 to 100)"},
        {{"--record"}, "option '--record' needs a value"},
        {{"--record="}, "option '--record' needs a file name"},
        {{"--colors", "8"}, "invalid color mode '8' (auto, none, 16, 256 or truecolor)"},
        {{"--colors"}, "option '--colors' needs a value"},
        {{"--bell=yes"}, "option '--bell' takes no value"},
        {{"--headless=1"}, "option '--headless' takes no value"},
        {{"--keys", "0:SPACE"}, "option '--keys' works only with --headless"},
        {{"--headless", "--keys", "x"}, "bad key script item 'x' (expected TICK:KEY)"},
        {{"--start-at", "intermission"}, "unknown chapter 'intermission' " + chapters},
        {{"--start-at", "0"}, "unknown chapter '0' " + chapters},
        {{"--start-at", "14"}, "unknown chapter '14' " + chapters},
        {{"--start-at", "the"}, "unknown chapter 'the' " + chapters},
        {{"--start-at"}, "option '--start-at' needs a value"},
        {{"--passes", "2"}, "option '--passes' works only with --kiosk"},
        {{"--kiosk", "--passes", "0"}, "invalid number of passes '0' (a whole number from 1 to 1000000)"},
        {{"--kiosk", "--passes", "2x"}, "invalid number of passes '2x' (a whole number from 1 to 1000000)"},
        {{"--kiosk=yes"}, "option '--kiosk' takes no value"},
        // Values are shown with their control characters escaped: a value
        // can neither steer the terminal nor break the line.
        {{"--start-at", "\x1b[2J\x1b]0;owned\a"}, "unknown chapter '\\e[2J\\e]0;owned\\x07' " + chapters},
        {{"--speed", "1\n2\r\t\x7f"}, "invalid speed '1\\n2\\r\\t\\x7f' (a number from 0.1 to 100)"},
        {{"--colors", "\xc2\x9b" "31m\xff"}, "invalid color mode '\\xc2\\x9b31m\\xff' (auto, none, 16, 256 or truecolor)"},
        {{"--colors", "\xc3\xa9t\xc3\xa9"}, "invalid color mode '\xc3\xa9t\xc3\xa9' (auto, none, 16, 256 or truecolor)"},
        {{"--fr\x1b[31m"}, "unknown option '--fr\\e[31m'"},
        {{"\x1b[H"}, "unexpected argument '\\e[H'"},
    };
    for (const auto& c : cases) {
        // Only the error is compared; what the options hold after a refusal is left open.
        EXPECT_EQ(app::parse_options(c.args).error, c.message) << joined(c.args);
    }
}

// Reads each script back the way a run does, asking for the next tick and then taking the key due
// at it.
TEST(KeyScriptParser, KeysAndTheirTicks) {
    struct Case {
        std::string script;
        // Listed in the order in which the keys come out, which is not always the order in which
        // they are written.
        std::vector<std::pair<std::int64_t, std::string>> keys;
    };
    using console::extended_key;
    namespace scan = console::scan;
    // Key names are accepted in either case, but a single character keeps its own: "a" and "Q"
    // stay as typed. An item is split at its first colon, so "5::" presses a colon, and the blank
    // in "6: " is a key too. COMMA has a name because the character itself separates items. F1 to
    // F10 take the codes 59 to 68, that is 58 plus the number; F11 and F12 do not continue this
    // and take 133 and 134.
    const std::vector<Case> cases = {
        {"0:SPACE", {{0, " "}}},
        {"0:space,5:enter", {{0, " "}, {5, "\r"}}},
        {"1:ESC,2:COMMA,3:a,4:Q,5::,6: ", {{1, "\x1b"}, {2, ","}, {3, "a"}, {4, "Q"}, {5, ":"}, {6, " "}}},
        {"0:F1,0:F10,0:F11,0:F12", {{0, extended_key(59)}, {0, extended_key(68)}, {0, extended_key(133)}, {0, extended_key(134)}}},
        {"0:UP,0:DOWN,0:LEFT,0:RIGHT", {{0, extended_key(scan::up)}, {0, extended_key(scan::down)},
                                         {0, extended_key(scan::left)}, {0, extended_key(scan::right)}}},
        {"0:HOME,0:END,0:PGUP,0:PGDN,0:INS,0:DEL", {{0, extended_key(scan::home)}, {0, extended_key(scan::end)},
                                                  {0, extended_key(scan::page_up)}, {0, extended_key(scan::page_down)},
                                                  {0, extended_key(scan::insert)}, {0, extended_key(scan::del)}}},
        {"3:PAUSE,4:ctrl-s", {{3, extended_key(scan::pause)}, {4, "\x13"}}},
        // Ordered by tick; keys of one tick keep their written order.
        {"90:R,10:a,10:b,0:SPACE", {{0, " "}, {10, "a"}, {10, "b"}, {90, "R"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Not const, because polling takes keys out of the script.
        auto r = app::parse_key_script(c.script);
        ASSERT_EQ(r.error, "") << c.script;
        // Asserted before polling: a surplus key would otherwise go unnoticed, since the loop
        // below stops after the expected ones.
        ASSERT_EQ(r.script.size(), c.keys.size()) << c.script;
        for (const auto& [tick, key] : c.keys) {
            // Asked before the poll, which removes the key and with it the tick being checked.
            EXPECT_EQ(r.script.next_tick(), tick) << c.script;
            // One poll yields one key. For "10:a,10:b" the next tick is 10 twice, and the two
            // polls at 10 return "a" and then "b".
            EXPECT_EQ(r.script.poll(tick), key) << c.script;
        }
    }
}

// One bad item is enough to refuse a script, even after a good one, as "0:A," shows: the comma at
// the end opens an empty item.
TEST(KeyScriptParser, MalformedScriptsAreRefused) {
    // Three kinds of refusal, by shape, by tick and by key. The largest tick allowed is the
    // largest signed 32-bit number, so 2147483648 is one too many, and the row of twenty nines
    // exceeds 64 bits as well and must be refused rather than wrapped round. F0, F01 and F13 show
    // that a function key needs a number from 1 to 12 without a leading zero. A tab is escaped in
    // the message, while the accented letter, two bytes long and so no single-character key, is
    // shown as it is.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"SPACE", "bad key script item 'SPACE' (expected TICK:KEY)"},
        {":A", "bad key script item ':A' (expected TICK:KEY)"},
        {"5:", "bad key script item '5:' (expected TICK:KEY)"},
        {"0:A,", "bad key script item '' (expected TICK:KEY)"},
        {"0:A,,1:B", "bad key script item '' (expected TICK:KEY)"},
        {"-1:A", "bad tick in key script item '-1:A' (expected a whole number from 0 to 2147483647)"},
        {"1.5:A", "bad tick in key script item '1.5:A' (expected a whole number from 0 to 2147483647)"},
        {"99999999999999999999:A", "bad tick in key script item '99999999999999999999:A' (expected a whole number from 0 to 2147483647)"},
        {"2147483648:A", "bad tick in key script item '2147483648:A' (expected a whole number from 0 to 2147483647)"},
        {"0:F13", "unknown key in key script item '0:F13'"},
        {"0:F0", "unknown key in key script item '0:F0'"},
        {"0:F01", "unknown key in key script item '0:F01'"},
        {"0:TAB", "unknown key in key script item '0:TAB'"},
        {"0:\t", "unknown key in key script item '0:\\t'"},
        {"0:\xc3\xa9", "unknown key in key script item '0:\xc3\xa9'"},
    };
    // Each message quotes the offending item, not the whole script.
    for (const auto& [script, message] : cases) EXPECT_EQ(app::parse_key_script(script).error, message) << script;
}

// Checks colours and glyphs together, since both come from one call, although they depend on
// different parts of the environment.
TEST(Capabilities, TerminalChoiceFollowsTheEnvironment) {
    struct Case {
        const char* name;
        // The values in a row are the terminal's name, its colour announcement, NO_COLOR and
        // whether the locale is UTF-8. A fifth, used in the next test, says that tmux is in
        // between, and counts as false when left out.
        app::Environment env;
        // What --colors asked for; empty when the option is absent or "auto", and the environment
        // then decides.
        std::optional<ColorMode> colors;
        ColorMode expected;
    };
    // The rows fix which sign wins. An explicit --colors beats NO_COLOR, NO_COLOR beats an
    // announced truecolor, and that announcement beats the 256 in the terminal's name. The Linux
    // console stays at 16 colours even when truecolor is announced, and a missing name gives 16 as
    // well instead of a refusal.
    const std::vector<Case> cases = {
        {"plain xterm", {"xterm", {}, {}, true}, {}, ColorMode::ansi16},
        {"256 colours", {"xterm-256color", {}, {}, true}, {}, ColorMode::ansi256},
        {"truecolor announced", {"xterm-256color", "truecolor", {}, true}, {}, ColorMode::truecolor},
        {"24bit announced", {"tmux-256color", "24bit", {}, true}, {}, ColorMode::truecolor},
        {"NO_COLOR", {"xterm-256color", "truecolor", "1", true}, {}, ColorMode::none},
        {"empty NO_COLOR counts as unset", {"xterm-256color", {}, "", true}, {}, ColorMode::ansi256},
        {"--colors wins over NO_COLOR", {"xterm", {}, "1", true}, ColorMode::ansi256, ColorMode::ansi256},
        {"Linux console", {"linux", "truecolor", {}, true}, {}, ColorMode::ansi16},
        {"no TERM", {{}, {}, {}, false}, {}, ColorMode::ansi16},
    };
    for (const auto& c : cases) {
        const auto choice = app::choose_terminal(c.env, c.colors);
        EXPECT_EQ(choice.refusal, "") << c.name;
        EXPECT_EQ(choice.render.colors, c.expected) << c.name;
        // Glyphs follow the locale alone. The row without TERM is the one with no UTF-8 locale, so
        // it is the one that checks the fall-back to ASCII.
        EXPECT_EQ(choice.render.glyphs, c.env.utf8_locale ? console::GlyphMode::utf8 : console::GlyphMode::ascii) << c.name;
    }
}

// Compares terminals that differ in what they can do besides colour. The choices for "linux" and
// "xterm" are kept and reused further down, so each later group shows its own special case beside
// these two.
TEST(Capabilities, LinuxConsoleGnuScreenAndDumbTerminal) {
    const auto linux_choice = app::choose_terminal({"linux", {}, {}, true}, {});
    // The Linux console is driven without an alternate screen, cursor shapes or bright
    // backgrounds; the same three are expected of xterm below.
    EXPECT_FALSE(linux_choice.setup.alternate_screen);
    EXPECT_FALSE(linux_choice.render.cursor_shapes);
    EXPECT_FALSE(linux_choice.render.bright_backgrounds);

    const auto xterm_choice = app::choose_terminal({"xterm", {}, {}, true}, {});
    EXPECT_TRUE(xterm_choice.setup.alternate_screen);
    // The offer to resize a small window: xterm-like terminals, never
    // through tmux, which keeps the window's size.
    EXPECT_TRUE(xterm_choice.setup.window_ops);
    EXPECT_TRUE(app::choose_terminal({"xterm-256color", {}, {}, true}, {}).setup.window_ops);
    // The same name as in the line above, with the tmux flag added: the flag by itself withdraws
    // the offer.
    EXPECT_FALSE(app::choose_terminal({"xterm-256color", {}, {}, true, true}, {}).setup.window_ops);
    // A name that begins with "screen" is refused the offer even without the tmux flag.
    EXPECT_FALSE(app::choose_terminal({"screen-256color", {}, {}, true}, {}).setup.window_ops);
    EXPECT_FALSE(linux_choice.setup.window_ops);
    EXPECT_TRUE(xterm_choice.render.cursor_shapes);
    EXPECT_TRUE(xterm_choice.render.bright_backgrounds);

    // The refusal is a message, so any text at all means that this terminal cannot be used.
    EXPECT_NE(app::choose_terminal({"dumb", {}, {}, true}, {}).refusal, "");

    // Blanks go out as erases except under GNU screen, which erases to the
    // default colours; tmux also calls itself "screen".
    EXPECT_TRUE(xterm_choice.render.erase_fills);
    EXPECT_TRUE(linux_choice.render.erase_fills);
    // Without the tmux flag a name beginning with "screen" is taken for GNU screen. The next line
    // sets the flag for such a name and expects the opposite, so the name alone cannot decide.
    EXPECT_FALSE(app::choose_terminal({"screen.xterm-256color", {}, {}, true}, {}).render.erase_fills);
    EXPECT_TRUE(app::choose_terminal({"screen-256color", {}, {}, true, true}, {}).render.erase_fills);
    EXPECT_TRUE(app::choose_terminal({"tmux-256color", {}, {}, true}, {}).render.erase_fills);
    // Asking for no colours does not lift the refusal: it concerns the terminal itself and not its
    // colours.
    EXPECT_NE(app::choose_terminal({"dumb", {}, {}, true}, ColorMode::none).refusal, "");
}

}  // namespace

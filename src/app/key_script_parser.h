// The key script of a headless run, as written on the command line:
// comma-separated items TICK:KEY, KEY being one printable character other
// than a comma or a key name (SPACE, ENTER, ESC, COMMA, F1 to F12, UP, DOWN,
// LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/core/key_script.h"

namespace app {

struct KeyScriptResult {
    console::KeyScript script;
    std::string error;  // empty when the script is valid
};

// The key a name stands for, as the keyboard poll returns it.
std::optional<std::string> key_of_name(std::string_view name);
// Parses a key script; keys are ordered by tick, keeping the written order
// among keys of the same tick.
KeyScriptResult parse_key_script(std::string_view text);

}  // namespace app

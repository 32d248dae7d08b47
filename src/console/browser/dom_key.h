// Keys of a web page's keyboard events as the PC keys the scenes take. The
// page hands over the event's key name (KeyboardEvent.key, e.g. "a",
// "Enter", "ArrowUp", "F1") and the modifiers held; the result is what a
// terminal's keys decode to, so the scenes cannot tell the two apart.
#pragma once

#include <string>
#include <string_view>

namespace console {

struct DomModifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// One character, "\0" and a scan code, or "" for an event that is no key
// of the demonstration: a lone modifier, a dead key, or a Ctrl combination
// other than Ctrl-S, the freeze (those stay the browser's: copy, reload).
std::string pc_key_of_dom(std::string_view key, DomModifiers mods);

}  // namespace console

// Outside text (an option's value, a path) made safe to show on a
// terminal: control characters, C1 controls and bytes that are not UTF-8
// are shown as escapes, so an error message can neither move the cursor nor
// change the terminal's modes, and always stays one line.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The text with \n, \r, \t and \e for those characters and \xNN for any
// other control byte (C0, DEL, a C1 control's UTF-8 bytes) or byte outside
// valid UTF-8; every other character as it is. What it gives back has no
// control left, so applying it again changes nothing.
std::string printable(std::string_view text);

// printable(text) in single quotes, as error messages quote values.
inline std::string quoted(std::string_view text) { return "'" + printable(text) + "'"; }

}  // namespace app

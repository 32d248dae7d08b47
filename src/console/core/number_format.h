// The console's number format and numeric value of a text.
#pragma once

#include <string>
#include <string_view>

namespace console {

// A sign position (blank or "-"), the digits, one trailing blank: 7 -> " 7 ".
std::string format_number(long value);

// The number at the start of a text after leading blanks: optional sign,
// digits, optional decimal point and digits; 0 when there is none.
double numeric_value(std::string_view text);

// numeric_value rounded to the nearest whole number (halves away from zero),
// clamped to the 16-bit range the screens keep it in.
int rounded_value(std::string_view text);

}  // namespace console

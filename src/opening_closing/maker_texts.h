// The maker's notice line on row 25 of the opening screen and of the
// run-again prompt (the contact lines stand with the closing screen). The
// firm, its address and telephone number are made up.
#pragma once

#include <string_view>

namespace opening_closing {

// 70 characters, shown at row 25, column 6 in black on cyan.
inline constexpr std::string_view maker_notice =
    " DUTYPLANNER Demonstration    (c) 1999 Rosterwell Sample Systems Inc. ";
static_assert(maker_notice.size() == 70);

}  // namespace opening_closing

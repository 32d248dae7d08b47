// The fields of a schedule file, numbered in file order, with the names the
// error reports use, and the limits the model sets on what a file holds.
#pragma once

#include <string_view>

namespace files {

enum Field : int {
    people_count_field = 1,
    name_field,
    person_extra_field,
    shift_count_field,
    shift_text_field,
    shift_extra_field,
    shift_hours_field,
    cell_code_field,
    cell_station_field,
    message_count_field,
    message_field,
    last_morning_code_field,
    first_evening_code_field,
    station_count_field,
    station_name_field,
};

// Name of field n (1 to 15) as the error reports give it; "?" otherwise.
std::string_view field_name(int field);

// Hours one shift may charge; with at most 60 people of 7 shifts no hours
// figure of the grid or the analysis can leave the 16-bit range.
inline constexpr int max_shift_hours = 24;
// Cell codes run from "@" (code index 0) to "|" (index 60).
inline constexpr int lowest_cell_code = 64;
inline constexpr int highest_cell_code = 124;

}  // namespace files

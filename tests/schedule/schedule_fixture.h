// A small week filled straight into the model, for the grid, editor and
// analysis tests: a few shift codes with distinct hours and named people.
#pragma once

#include <string>
#include <string_view>

#include "headless.h"
#include "stage/model.h"

namespace dptest {

// Hours of the fixture's codes; "[" (the empty cell) is given 1 hour so
// that it shows in every figure it is added to.
inline constexpr int hours_A = 8, hours_B = 6, hours_C = 5, hours_Z = 4, hours_empty = 1,
                     hours_caret = 2, hours_a = 7, hours_m = 5;

// Fills the shift table, the station names and the date.
inline void fill_shift_table(model::ScheduleModel& m) {
    auto code = [&](char c, const char* text, int hours) {
        int i = c - 64;
        m.shift_text[i] = text;
        m.shift_hours[i] = static_cast<std::int16_t>(hours);
    };
    code('A', "8:30-5p", hours_A);
    code('B', "7:00-1p", hours_B);
    code('C', "", hours_C);  // a code without a text
    code('Z', "Off Day", hours_Z);
    code('[', "  ---  ", hours_empty);
    code('^', "Meeting", hours_caret);
    code('a', "2:00-9p", hours_a);
    code('m', "4:00-9p", hours_m);
    m.shift_count = 60;
    m.station_count = 5;
    const char* names[] = {"", "Cashier", "Pharmacy", "Stock", "Office", "Floor"};
    for (int s = 1; s <= 5; ++s) m.station_name[s] = names[s];
    m.file_date = "09-09-99";
}

// Adds a person with seven codes ("A..." Sunday first; "@" or " " give a
// low code, "_" an empty one) and seven station symbols (" " none).
inline int add_person(model::ScheduleModel& m, std::string name, std::string_view codes,
                      std::string_view stations = "       ") {
    int p = ++m.person_count;
    m.person_name[p] = std::move(name);
    for (int d = 1; d <= 7; ++d) {
        char c = codes[static_cast<std::size_t>(d - 1)];
        m.cell_code[d][p] = c == '_' ? std::string{} : std::string(1, c);
        m.cell_station[d][p] = static_cast<std::int16_t>(stations[static_cast<std::size_t>(d - 1)]);
        int index = model::code_index(m.cell_code[d][p]);
        if (index >= 1) m.code_in_use[index] = m.code_letter[index];
    }
    return p;
}

}  // namespace dptest

/*
 * Keeps the week grid and its hour sums in step. A cell's code text becomes an index into the
 * shift tables, and the hours found there feed the person and week sums. recompute_hours rebuilds
 * those sums from the grid, while replace_cell_code only adjusts them by the difference, so they
 * must already match the grid when it is called.
 */
#include "stage/model.h"

namespace model {

int code_char(std::string_view code) {
    // The unsigned cast keeps characters above 127 positive where plain char is signed.
    return code.empty() ? 0 : static_cast<unsigned char>(code[0]);
}

// An empty code gives -64, which valid_code_index rejects.
int code_index(std::string_view code) { return code_char(code) - 64; }

bool valid_code_index(int index) { return index >= 0 && index <= max_codes; }

char station_symbol(int station) { return static_cast<char>(41 + station); }


std::int16_t hours_of_cell(const ScheduleModel& m, int day, int person) {
    int index = code_index(m.cell_code[day][person]);
    return valid_code_index(index) ? m.shift_hours[index] : std::int16_t{0};
}

// The sum is formed in int and then narrowed: 32767 + 1 becomes -32768.
std::int16_t add_hours(std::int16_t a, int b) { return static_cast<std::int16_t>(a + b); }

void normalise_cell(ScheduleModel& m, int day, int person) {
    std::string& code = m.cell_code[day][person];
    // "[" is character 91, so such a cell takes its hours from index 27.
    if (code_char(code) < 'A') code = "[";
    std::int16_t& station = m.cell_station[day][person];
    // 42 to 46 are the symbols of stations 1 to 5; 32 is a blank.
    if (station < 42 || station > 46) station = 32;
    m.cell_station_shown[day][person] = station;
}

void recompute_hours(ScheduleModel& m) {
    m.total_hours = 0;
    for (int p = 1; p <= m.person_count && p <= max_people; ++p) {
        m.person_hours[p] = 0;
        for (int d = 1; d <= days; ++d) {
            normalise_cell(m, d, p);
            m.person_hours[p] = add_hours(m.person_hours[p], hours_of_cell(m, d, p));
        }
        m.total_hours = add_hours(m.total_hours, m.person_hours[p]);
    }
}

void replace_cell_code(ScheduleModel& m, int day, int person, char new_code) {
    std::string& code = m.cell_code[day][person];
    // With "Z" the old index is 26; after this line it is at least 1.
    if (code_char(code) <= 64) code = "Z";
    int old_index = code_index(code);
    if (valid_code_index(old_index)) m.code_in_use[old_index] = "{";
    // Must be read before the new code is stored. Going from 8 hours to 6 takes a person's 40 to
    // 32, then 38.
    std::int16_t old_hours = hours_of_cell(m, day, person);
    m.person_hours[person] = add_hours(m.person_hours[person], -old_hours);
    m.total_hours = add_hours(m.total_hours, -old_hours);
    int new_index = static_cast<unsigned char>(new_code) - 64;
    std::int16_t new_hours = valid_code_index(new_index) ? m.shift_hours[new_index] : std::int16_t{0};
    m.person_hours[person] = add_hours(m.person_hours[person], new_hours);
    m.total_hours = add_hours(m.total_hours, new_hours);
    code = std::string(1, new_code);
    // Set last, so replacing a code by itself leaves its letter, not "{".
    if (valid_code_index(new_index)) m.code_in_use[new_index] = m.code_letter[new_index];
}

void set_cell_station(ScheduleModel& m, int day, int person, int symbol_code) {
    m.cell_station[day][person] = static_cast<std::int16_t>(symbol_code);
}

void clear_for_loading(ScheduleModel& m) {
    for (int p = 1; p <= m.person_count && p <= max_people; ++p) {
        for (int d = 1; d <= days; ++d) {
            // The index is taken before the cell is cleared, since it leads to the mark.
            int index = code_index(m.cell_code[d][p]);
            if (valid_code_index(index)) m.code_in_use[index].clear();
            m.cell_code[d][p].clear();
        }
        m.person_name[p].clear();
    }
}

void fill_code_letters(ScheduleModel& m) {
    for (int i = 1; i <= 58; ++i) m.code_letter[i] = std::string(1, static_cast<char>(64 + i));
    m.code_letter[59].clear();
    m.code_letter[60].clear();
}

}  // namespace model

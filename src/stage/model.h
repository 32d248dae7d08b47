// The one in-memory model of the week's schedule: people, the week grid of
// shift codes and stations, the shift and station tables, the messages, the
// hours and the analysis figures, plus the screen numbers and the current
// colours. Tables are indexed as the schedule indexes them: people 1 to 60,
// days 1 (Sunday) to 7, code indexes 1 to 60, stations 1 to 11; index 0 is
// never used. The day is always the first index of the grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace model {

inline constexpr int max_people = 60;
inline constexpr int max_codes = 60;
inline constexpr int max_messages = 11;
inline constexpr int max_stations = 11;
inline constexpr int stations_in_use = 5;
inline constexpr int days = 7;

template <typename T, int N>
using Table = std::array<T, N + 1>;  // indexes 0..N, 0 unused
template <typename T, int N>
using DayTable = std::array<Table<T, N>, days + 1>;  // [day][index]

struct ScheduleModel {
    std::int16_t person_count = 0;
    std::int16_t shift_count = 0;
    std::int16_t station_count = 0;
    std::int16_t message_count = 0;

    Table<std::string, max_people> person_name{};
    Table<std::string, max_people> person_extra{};
    Table<std::int16_t, max_people> person_hours{};
    std::int16_t total_hours = 0;

    Table<std::string, max_codes> code_letter{};
    Table<std::string, max_codes> shift_text{};
    Table<std::string, max_codes> shift_extra{};
    Table<std::int16_t, max_codes> shift_hours{};
    Table<std::string, max_codes> code_in_use{};

    DayTable<std::string, max_people> cell_code{};
    DayTable<std::int16_t, max_people> cell_station{};
    DayTable<std::int16_t, max_people> cell_station_shown{};

    Table<std::string, max_stations> station_name{};
    Table<std::string, max_stations> station_abbrev{};
    Table<std::string, max_messages> message_text{};

    std::string file_date;

    Table<std::int16_t, stations_in_use> station_hours{};
    DayTable<std::int16_t, stations_in_use> am_count{};
    DayTable<std::int16_t, stations_in_use> pm_count{};
    DayTable<std::int16_t, stations_in_use> master_am{};
    DayTable<std::int16_t, stations_in_use> master_pm{};
    std::array<std::int16_t, days + 1> day_am_total{};
    std::array<std::int16_t, days + 1> day_pm_total{};
    std::array<std::int16_t, days + 1> day_hours{};
    std::int16_t master_mode = 0;
    std::int16_t am_last_code = 0;
    std::int16_t pm_first_code = 0;

    std::int16_t screen_id = 0;
    std::int16_t prev_screen_id = 0;
    std::int16_t text_fg = 0;
    std::int16_t text_bg = 0;

    friend bool operator==(const ScheduleModel&, const ScheduleModel&) = default;
};

// Values of master_mode: what the analysis does with the master's counts.
inline constexpr std::int16_t master_unused = 0;   // nothing (before the master is loaded)
inline constexpr std::int16_t master_record = 1;   // the master is loaded: record its counts
inline constexpr std::int16_t master_compare = 2;  // the regular week again: compare with them

// Screen numbers kept in screen_id and prev_screen_id, the one place they
// are defined.
inline constexpr std::int16_t screen_grid = 600;               // the schedule grid
inline constexpr std::int16_t screen_stations = 1612;          // station changes
inline constexpr std::int16_t screen_startup = 1700;           // start-up and the loading screen
inline constexpr std::int16_t screen_personnel_menu = 2100;    // the personnel list's previous screen
inline constexpr std::int16_t screen_messages = 2200;          // message changes: the list
inline constexpr std::int16_t screen_message_number = 2212;    // message changes: number asked
inline constexpr std::int16_t screen_message_typing = 2220;    // message changes: text typed
inline constexpr std::int16_t screen_shifts_confirm = 2470;    // shift changes: confirmation
inline constexpr std::int16_t screen_personnel = 2500;         // personnel changes: the list
inline constexpr std::int16_t screen_personnel_number = 2571;  // personnel changes: number asked

// Character code of a one-character code text; 0 for an empty text.
int code_char(std::string_view code);
// Code index of a shift code: its character code minus 64 ("A" is 1).
int code_index(std::string_view code);
// True when a code index lies in the shift table (0 to 60).
bool valid_code_index(int index);
// Station symbol of station s: the character with code 41 + s.
char station_symbol(int station);
// Hours of a cell: shift_hours at the code index of its code (0 outside the table).
std::int16_t hours_of_cell(const ScheduleModel& m, int day, int person);
// Adds two hour figures in 16-bit arithmetic (wrapping, never undefined).
std::int16_t add_hours(std::int16_t a, int b);
// Normalises one cell as the grid draw does: codes below "A" become "[",
// stations outside 42..46 become 32, the shown station copies the station.
void normalise_cell(ScheduleModel& m, int day, int person);
// Normalises every cell and recomputes person_hours and total_hours.
void recompute_hours(ScheduleModel& m);
// Replaces one cell's code keeping the hours in step: an empty or low code
// first becomes "Z"; the old code's in-use mark becomes "{", its hours are
// subtracted, the new code's added, the code stored, its mark set.
void replace_cell_code(ScheduleModel& m, int day, int person, char new_code);
// Charges one cell to the station with symbol code `symbol_code`.
void set_cell_station(ScheduleModel& m, int day, int person, int symbol_code);
// Clears what the previous load filled: in-use marks of its cells' codes,
// names and cell codes of people 1 to person_count.
void clear_for_loading(ScheduleModel& m);
// Fills code_letter 1..58 with the characters 65..122; 59 and 60 stay empty.
void fill_code_letters(ScheduleModel& m);

}  // namespace model

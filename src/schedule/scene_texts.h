// The sentences the scheduling scene types onto its narration panels,
// exactly as the screen shows them (grave accents and apostrophes, trailing
// blanks and empty lines included). Line tables are indexed from 1 through
// scene_line(); entry 0 is the empty text and never typed.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace schedule {

// Typed on the lower panel before the set-up tour, split after character 57.
inline constexpr std::string_view scheduling_sentence =
    "This is where you do all your scheduling, but let's take a quick look at some of the "
    "other features of the program.";
inline constexpr int scheduling_break_at = 58;  // "a" of "a quick look" starts row 21

// Typed on the upper panel before the first shift key.
inline constexpr std::array<std::string_view, 2> shift_pair = {
    "You change the Shifts by pressing a single key, and notice",
    "that the Hours for the person and facility change instantly.",
};

// Typed on the upper panel before the first station key.
inline constexpr std::array<std::string_view, 2> department_pair = {
    "You pick the Department by pressing another key and the hours",
    "for the shift are assigned to that department on that day.",
};

// Analysis introduction, intro_line 1 and 2.
inline constexpr std::array<std::string_view, 3> intro_lines = {
    "",
    "DUTYPLANNER has a very powerful analysis function that checks your ",
    "schedule (before you post it) to make sure it is just what you want.",
};

// Analysis explanation, explain_line 1 to 10 (10 is empty).
inline constexpr std::array<std::string_view, 11> explain_lines = {
    "",
    "The window (above) shows you how many morning and evening people you",
    "have ON in each department as well as the total shifts for each day.",
    "It gives you the totals for each department for better payroll control,",
    "and it also shows (below) the total hours being used for each day.",
    "DUTYPLANNER then uses all this information to help you write a",
    "better schedule by comparing it to your ``Master'' schedule.",
    "The master contains only the FUNCTION of the person, i.e., Cashier and",
    "the shifts NEEDED for your sales volume. You supply only the names.",
    "To demonstrate, here is the master schedule for Pharmacy 1127",
    "",
};

// Master narration, master_line 1 to 26 (14 and 17 to 20 are empty: the
// panel rows stay blank while the viewer looks at the grid).
// The master narration. Its line 21, the first after the comparing window,
// points at the discrepancies to correct: the corrections begin there.
inline constexpr int first_correction_line = 21;
inline constexpr std::array<std::string_view, 27> master_lines = {
    "",
    "You create a master schedule with Dutyplanner by naming people",
    "``genericly'' by the function they perform.",
    "You then go to the scheduling screen and put in the number of shifts",
    "needed for cashiers according to volume and business patterns.",
    "Then add shifts for stocking, ordering, and maintenance according",
    "to the needs of your store.                 ",
    "When finished, and the store hours match your payroll target hours,",
    "you have a master schedule to compare all future schedules against.",
    "The master can be easily updated just like your regular schedule.",
    "The data is then held in memory. When you check your regular",
    "schedule, any shifts that do not match are highlighted so you can",
    "go right to any duplicated or missing shifts and change them.",
    "To demonstrate, we will reload the schedule for 1127 of 09-09-99",
    "",
    "Now, with the master schedule in memory, watch the shift numbers and",
    "notice how some of the numbers are highlighted instead of black.",
    "",
    "",
    "",
    "",
    "You see that you have shifts highlighted in the Department named",
    "``Floor'', on Sunday, Monday, and Tuesday in the afternoon.  ",
    "To correct the shifts, you touch any key and the analysis window",
    "disappears so you can move right to the shift and change it.",
    "Now you have a schedule that meets your payroll budget targets",
    "which you can printout, post, or transmit to another computer.",
};

static_assert(scheduling_sentence.size() == 115);
static_assert(scheduling_sentence[scheduling_break_at - 1] == 'a' &&
              scheduling_sentence.substr(scheduling_break_at - 1, 7) == "a quick");
static_assert(intro_lines[1].size() == 67 && intro_lines[1].back() == ' ');
static_assert(master_lines[6].size() == 44 && master_lines[6].substr(27) == "                 ");
static_assert(master_lines[22].size() == 61 && master_lines[22].substr(59) == "  ");
static_assert(explain_lines[10].empty() && master_lines[14].empty() && master_lines[17].empty() &&
              master_lines[18].empty() && master_lines[19].empty() && master_lines[20].empty());

// Line n of a 1-based table; the empty text outside 1 to the table's end.
template <std::size_t N>
constexpr std::string_view scene_line(const std::array<std::string_view, N>& table, int n) {
    if (n < 1 || static_cast<std::size_t>(n) >= N) return {};
    return table[static_cast<std::size_t>(n)];
}

}  // namespace schedule

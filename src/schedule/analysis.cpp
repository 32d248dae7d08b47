// The analysis window over the grid: people on morning and evening shifts
// per station and day, the hours charged to each station, the day totals,
// the hours used on each day, and the comparison with the counts recorded
// from the master schedule (differing counts shown in yellow).
#include "schedule/analysis.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "schedule/grid_layout.h"

namespace schedule {
namespace {

// Texts of the analysis window.
constexpr std::string_view column_heading =
    "         AM PM    AM PM    AM PM    AM PM    AM PM    AM PM    AM PM  HRS.";
constexpr std::string_view totals_label = "Shift Tl. ";
constexpr std::string_view hours_label = "Hours/day";
constexpr std::string_view continue_prompt = "Press any key to continue ";
constexpr char prompt_pointer = 17;  // left-pointing triangle
constexpr std::string_view discrepancy_note = "Descrepancies are Hylited ";

constexpr int window_top = 10, window_bottom = 16, window_left = 2, window_right = 77;
constexpr int shadow_col = 78, shadow_row = 17;
constexpr int legend_col = 3, legend_lines = 6;
constexpr int heading_row = 16;
constexpr int totals_row = 15;
constexpr int station_hours_col = 72;
constexpr int hours_row = 24, prompt_row = 25, line_width = 79;
constexpr int prompt_col = 26, prompt_cursor_col = 52;
constexpr int figure_clear = 6;

constexpr int panel_bg = 3, shadow_colour = 0;
constexpr int legend_fg = 14, highlight_fg = 14, figure_fg = 0, totals_fg = 15, prompt_fg = 4;
constexpr int window_fg = 0;
constexpr std::int16_t normal_fg = 7, normal_bg = 1;

constexpr std::int16_t last_morning_code = 90;  // "Z"
constexpr std::int16_t first_evening_code = 97; // "a"

// Column where the morning and evening figures of day d begin.
constexpr int am_col(int day) { return 9 * day + 3; }
constexpr int pm_col(int day) { return 9 * day + 5; }
// Column of day d's figure on the hours line.
constexpr int day_hours_col(int day) { return 14 + 9 * (day - 1); }
constexpr int week_hours_col = 75;

// Prints `count` blanks from (row, col).
void blank(console::Console& con, int row, int col, int count) {
    con.locate(row, col, false);
    con.print(std::string(static_cast<std::size_t>(count), ' '));
}

// Clears 6 columns from (row, col), then prints the figure from there in fg.
void print_count(console::Console& con, int row, int col, long value, int fg) {
    blank(con, row, col, figure_clear);
    con.color_fg(fg);
    print_figure_at(con, row, col, value);
}

// Draws the window body with its shadow, the station legend and the
// column heading.
void draw_window(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    con.color(window_fg, panel_bg);
    for (int row = window_top; row <= window_bottom; ++row)
        blank(con, row, window_left, window_right - window_left + 1);
    con.color(shadow_colour, shadow_colour);
    for (int row = window_top + 1; row <= shadow_row; ++row) blank(con, row, shadow_col, 1);
    blank(con, shadow_row, window_left + 1, shadow_col - window_left);

    con.color(legend_fg, panel_bg);
    for (int i = 1; i <= legend_lines; ++i) {
        std::string line = std::string(1, station_symbol(i)) + " " + m.station_name[i];
        // A long name from a file stays inside the window.
        line.resize(std::min<std::size_t>(line.size(), window_right - legend_col + 1));
        con.locate(window_top + i - 1, legend_col, false);
        con.print(line);
    }
    con.locate(heading_row, legend_col, false);
    con.print(column_heading);
}

// Counts station s's morning and evening people of every day, adds up its
// hours, records or compares with the master counts, and prints its row.
void analyse_station(stage::Demo& demo, int s) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    const int row = window_top - 1 + s;
    const auto symbol = static_cast<std::int16_t>(station_symbol(s));
    for (int d = 1; d <= days; ++d) {
        std::int16_t am = 0, pm = 0;
        for (int p = 1; p <= m.person_count && p <= max_people; ++p) {
            if (m.cell_station[d][p] != symbol) continue;
            m.station_hours[s] = add_hours(m.station_hours[s], hours_of_cell(m, d, p));
            const int code = code_char(m.cell_code[d][p]);
            if (code <= m.am_last_code) ++am;
            else if (code >= m.pm_first_code) ++pm;
        }
        m.am_count[d][s] = am;
        m.pm_count[d][s] = pm;
        if (m.master_mode == 1) {
            m.master_am[d][s] = am;
            m.master_pm[d][s] = pm;
        }
        m.day_am_total[d] = add_hours(m.day_am_total[d], am);
        m.day_pm_total[d] = add_hours(m.day_pm_total[d], pm);
        const bool comparing = m.master_mode == 2;
        print_count(con, row, am_col(d), am, comparing && m.master_am[d][s] != am ? highlight_fg : figure_fg);
        print_count(con, row, pm_col(d), pm, comparing && m.master_pm[d][s] != pm ? highlight_fg : figure_fg);
    }
    print_count(con, row, station_hours_col, m.station_hours[s], figure_fg);
}

// Prints the day totals row: the morning and evening totals of each day,
// a two-digit total one column further left, then the sum of station hours.
void print_day_totals(stage::Demo& demo, std::int16_t station_hours_sum) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    con.color(totals_fg, panel_bg);
    con.locate(totals_row, legend_col, false);
    con.print(totals_label);
    for (int d = 1; d <= days; ++d) {
        print_figure_at(con, totals_row, am_col(d) - (m.day_am_total[d] > 9 ? 1 : 0), m.day_am_total[d]);
        print_figure_at(con, totals_row, pm_col(d) - (m.day_pm_total[d] > 9 ? 1 : 0), m.day_pm_total[d]);
    }
    print_figure_at(con, totals_row, station_hours_col, station_hours_sum);
}

// Computes and prints the hours of every day, whatever the station, and
// the week's hours, on the hours line (row 24).
void print_day_hours(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    con.color(totals_fg, panel_bg);
    blank(con, hours_row, 1, line_width);
    con.locate(hours_row, 2, false);
    con.print(hours_label);
    std::int16_t week_hours = 0;
    for (int d = 1; d <= days; ++d) {
        m.day_hours[d] = 0;
        for (int p = 1; p <= m.person_count && p <= max_people; ++p)
            m.day_hours[d] = add_hours(m.day_hours[d], hours_of_cell(m, d, p));
        week_hours = add_hours(week_hours, m.day_hours[d]);
        print_figure_at(con, hours_row, day_hours_col(d), m.day_hours[d]);
    }
    print_figure_at(con, hours_row, week_hours_col, week_hours);
}

// Row 25: the prompt, with the discrepancy note when comparing; the cursor
// is left visible behind the pointer.
void print_prompt(stage::Demo& demo) {
    auto& con = demo.con;
    con.color(totals_fg, panel_bg);
    blank(con, prompt_row, 1, line_width);
    con.color(prompt_fg, panel_bg);
    con.locate(prompt_row, prompt_col, false);
    std::string prompt = std::string(continue_prompt) + prompt_pointer;
    if (demo.state.model.master_mode == 2) prompt += discrepancy_note;
    con.print(prompt);
    con.locate(prompt_row, prompt_cursor_col, true);
}

}  // namespace

void run_analysis(stage::Demo& demo) {
    auto& m = demo.state.model;
    auto& ed = demo.state.editor;
    m.am_last_code = last_morning_code;
    m.pm_first_code = first_evening_code;
    m.text_bg = panel_bg;
    m.text_fg = window_fg;
    ed.saved_row = ed.cursor_row;
    ed.saved_col = ed.cursor_col;

    demo.con.key_off();  // row 25 carries the prompt
    draw_window(demo);

    for (int s = 1; s <= stations_in_use; ++s) m.station_hours[s] = 0;
    for (int d = 1; d <= days; ++d) m.day_am_total[d] = m.day_pm_total[d] = 0;
    std::int16_t station_hours_sum = 0;
    demo.con.color(figure_fg, panel_bg);
    for (int s = 1; s <= stations_in_use; ++s) {
        analyse_station(demo, s);
        station_hours_sum = add_hours(station_hours_sum, m.station_hours[s]);
    }
    print_day_totals(demo, station_hours_sum);
    print_day_hours(demo);
    print_prompt(demo);

    m.text_fg = normal_fg;
    m.text_bg = normal_bg;
    ed.cursor_row = ed.saved_row;
    ed.cursor_col = ed.saved_col;
    ed.restore_cursor = 1;
    ++demo.state.scene.script_phase;
}

}  // namespace schedule

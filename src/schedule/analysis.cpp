// The analysis window over the grid: people on morning and evening shifts
// per station and day, the hours charged to each station, the day totals,
// the hours used on each day, and the comparison with the counts recorded
// from the master schedule (differing counts shown in yellow).
#include "schedule/analysis.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "schedule/grid_layout.h"
#include "stage/screen_helpers.h"
#include "stage/state_changes.h"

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

constexpr int panel_bg = stage::pc::cyan, shadow_colour = stage::pc::black;
constexpr int legend_fg = stage::pc::yellow, highlight_fg = stage::pc::yellow;
constexpr int figure_fg = stage::pc::black, totals_fg = stage::pc::bright_white, prompt_fg = stage::pc::red;
constexpr int window_fg = stage::pc::black;

constexpr std::int16_t last_morning_code = 90;  // "Z"
constexpr std::int16_t first_evening_code = 97; // "a"

// Column where the morning and evening figures of day d begin: under the
// day's shift text on the grid.
constexpr int am_col(int day) { return shift_col(day); }
constexpr int pm_col(int day) { return shift_col(day) + 2; }
// Column of day d's figure on the hours line.
constexpr int day_hours_col(int day) { return shift_col(day) + 2; }
constexpr int week_hours_col = 75;

// Clears 6 columns from (row, col), then prints the figure from there in fg.
void print_count(console::Console& con, int row, int col, long value, int fg) {
    stage::blank_run(con, row, col, figure_clear, stage::Cursor::hide);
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
        stage::blank_run(con, row, window_left, window_right - window_left + 1, stage::Cursor::hide);
    con.color(shadow_colour, shadow_colour);
    for (int row = window_top + 1; row <= shadow_row; ++row) stage::blank_run(con, row, shadow_col, 1, stage::Cursor::hide);
    stage::blank_run(con, shadow_row, window_left + 1, shadow_col - window_left, stage::Cursor::hide);

    con.color(legend_fg, panel_bg);
    for (int i = 1; i <= legend_lines; ++i) {
        std::string line = std::string(1, model::station_symbol(i)) + " " + m.station_name[i];
        // A long name from a file stays inside the window.
        line.resize(std::min<std::size_t>(line.size(), window_right - legend_col + 1));
        con.locate(window_top + i - 1, legend_col, false);
        con.print(line);
    }
    con.locate(heading_row, legend_col, false);
    con.print(column_heading);
}

// Prints station s's row: each day's morning and evening count, yellow
// where it differs from the master's, then the station's hours.
void draw_station_row(console::Console& con, const AnalysisFigures& f, int s) {
    const int row = window_top - 1 + s;
    for (int d = 1; d <= model::days; ++d) {
        print_count(con, row, am_col(d), f.am[d][s], f.am_differs[d][s] ? highlight_fg : figure_fg);
        print_count(con, row, pm_col(d), f.pm[d][s], f.pm_differs[d][s] ? highlight_fg : figure_fg);
    }
    print_count(con, row, station_hours_col, f.station_hours[s], figure_fg);
}

// Prints the day totals row: the morning and evening totals of each day,
// a two-digit total one column further left, then the sum of station hours.
void draw_day_totals(console::Console& con, const AnalysisFigures& f) {
    con.color(totals_fg, panel_bg);
    con.locate(totals_row, legend_col, false);
    con.print(totals_label);
    for (int d = 1; d <= model::days; ++d) {
        print_figure_at(con, totals_row, am_col(d) - (f.day_am_total[d] > 9 ? 1 : 0), f.day_am_total[d]);
        print_figure_at(con, totals_row, pm_col(d) - (f.day_pm_total[d] > 9 ? 1 : 0), f.day_pm_total[d]);
    }
    print_figure_at(con, totals_row, station_hours_col, f.station_hours_sum);
}

// Prints the hours of every day, whatever the station, and the week's
// hours, on the hours line (row 24).
void draw_day_hours(console::Console& con, const AnalysisFigures& f) {
    con.color(totals_fg, panel_bg);
    stage::blank_run(con, hours_row, 1, line_width, stage::Cursor::hide);
    con.locate(hours_row, 2, false);
    con.print(hours_label);
    for (int d = 1; d <= model::days; ++d) print_figure_at(con, hours_row, day_hours_col(d), f.day_hours[d]);
    print_figure_at(con, hours_row, week_hours_col, f.week_hours);
}

// Row 25: the prompt, with the discrepancy note when comparing; the cursor
// is left visible behind the pointer.
void print_prompt(stage::Demo& demo) {
    auto& con = demo.con;
    con.color(totals_fg, panel_bg);
    stage::blank_run(con, prompt_row, 1, line_width, stage::Cursor::hide);
    con.color(prompt_fg, panel_bg);
    con.locate(prompt_row, prompt_col, false);
    std::string prompt = std::string(continue_prompt) + prompt_pointer;
    if (demo.state.model.master_mode == model::master_compare) prompt += discrepancy_note;
    con.print(prompt);
    con.locate(prompt_row, prompt_cursor_col, true);
}

}  // namespace

AnalysisFigures analyse_schedule(const model::ScheduleModel& m) {
    AnalysisFigures f;
    f.comparing = m.master_mode == model::master_compare;
    const int people = std::min<int>(m.person_count, model::max_people);
    for (int s = 1; s <= model::stations_in_use; ++s) {
        const auto symbol = static_cast<std::int16_t>(static_cast<unsigned char>(model::station_symbol(s)));
        for (int d = 1; d <= model::days; ++d) {
            std::int16_t am = 0, pm = 0;
            for (int p = 1; p <= people; ++p) {
                if (m.cell_station[d][p] != symbol) continue;
                f.station_hours[s] = model::add_hours(f.station_hours[s], model::hours_of_cell(m, d, p));
                const int code = model::code_char(m.cell_code[d][p]);
                if (code <= m.am_last_code) ++am;
                else if (code >= m.pm_first_code) ++pm;
            }
            f.am[d][s] = am;
            f.pm[d][s] = pm;
            f.am_differs[d][s] = f.comparing && m.master_am[d][s] != am;
            f.pm_differs[d][s] = f.comparing && m.master_pm[d][s] != pm;
            f.day_am_total[d] = model::add_hours(f.day_am_total[d], am);
            f.day_pm_total[d] = model::add_hours(f.day_pm_total[d], pm);
        }
        f.station_hours_sum = model::add_hours(f.station_hours_sum, f.station_hours[s]);
    }
    for (int d = 1; d <= model::days; ++d) {
        for (int p = 1; p <= people; ++p) f.day_hours[d] = model::add_hours(f.day_hours[d], model::hours_of_cell(m, d, p));
        f.week_hours = model::add_hours(f.week_hours, f.day_hours[d]);
    }
    return f;
}

void record_analysis(model::ScheduleModel& m, const AnalysisFigures& f) {
    m.am_count = f.am;
    m.pm_count = f.pm;
    if (m.master_mode == model::master_record) {
        m.master_am = f.am;
        m.master_pm = f.pm;
    }
    m.station_hours = f.station_hours;
    m.day_am_total = f.day_am_total;
    m.day_pm_total = f.day_pm_total;
    m.day_hours = f.day_hours;
}

void run_analysis(stage::Demo& demo) {
    auto& m = demo.state.model;
    auto& ed = demo.state.editor;
    m.am_last_code = last_morning_code;
    m.pm_first_code = first_evening_code;
    stage::set_text_colours(m, window_fg, panel_bg);
    stage::save_grid_cursor(ed);

    const AnalysisFigures figures = analyse_schedule(m);
    record_analysis(m, figures);

    demo.con.key_off();  // row 25 carries the prompt
    draw_window(demo);
    demo.con.color(figure_fg, panel_bg);
    for (int s = 1; s <= model::stations_in_use; ++s) draw_station_row(demo.con, figures, s);
    draw_day_totals(demo.con, figures);
    draw_day_hours(demo.con, figures);
    print_prompt(demo);

    // Back to the grid: normal colours, the cursor on its cell, the next phase.
    stage::set_normal_text_colours(m);
    stage::restore_grid_cursor(ed);
    stage::advance_phase(demo.state.scene);
}

}  // namespace schedule

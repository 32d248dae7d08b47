// The schedule grid screen: the heading, one row per person with the week's
// shift texts, station symbols and hours, the total line, and the two
// refresh operations that rewrite one person's hours and the total after an
// edit. Only the first 22 people are shown (rows 2 to 23), so the total
// line is at most on row 24 and the grid never scrolls its heading away.
#include "schedule/grid.h"

#include <string>
#include <string_view>

#include "schedule/grid_layout.h"
#include "stage/narrator.h"
#include "stage/screen_helpers.h"
#include "stage/state_changes.h"

namespace schedule {
namespace {

// Texts of the grid screen.
constexpr std::string_view heading =
    "NAME       SUNDAY   MONDAY   TUESDAY  WEDNESDY THURSDAY FRIDAY   SATURDAY HOURS";
constexpr std::string_view total_lead = "           ";  // 11 blanks before the date
constexpr std::string_view total_label = "TOTAL HOURS > ";
constexpr std::string_view hours_blanks = "      ";       // columns 75 to 80, or 73 to 78
constexpr std::string_view master_date = "MASTER";

constexpr int name_fg = stage::pc::yellow;
constexpr int heading_bg = stage::pc::red;
constexpr int hours_fg = stage::pc::light_cyan;
constexpr int name_width = 10;
// A row is printed in one run: the name, a blank, then each day's cell of
// shift text, station symbol and blank, which lands on the grid's columns.
static_assert(shift_col(1) == name_width + 2 && station_col(1) == shift_col(1) + shift_text_width &&
              shift_col(2) == station_col(1) + 2 && shift_col(2) - shift_col(1) == day_width);

// The schedule's name as the total line shows it: "MASTER", or the date
// with "-" separators and the year 99. Short texts give what they have.
std::string rewrite_file_date(const std::string& date) {
    if (!date.empty() && date[0] == 'M') return std::string(master_date);
    auto part = [&](std::size_t from, std::size_t count) {
        return from < date.size() ? date.substr(from, count) : std::string{};
    };
    return part(0, 2) + "-" + part(3, 2) + "-99";
}

// Prints person p's row: name, seven cells from the shown stations, hours.
void draw_person_row(stage::Demo& demo, int p) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    con.locate(p + 1, 1);
    con.color(name_fg, m.text_bg);
    con.print(std::string_view(m.person_name[p]).substr(0, name_width));
    con.locate(p + 1, name_width + 1);
    con.print(" ");
    con.color(m.text_fg, m.text_bg);
    for (int d = 1; d <= model::days; ++d) {
        std::string cell = cell_text(m, model::code_index(m.cell_code[d][p]));
        cell += static_cast<char>(m.cell_station_shown[d][p]);
        cell += ' ';
        con.print(cell);
    }
    con.color(hours_fg, m.text_bg);
    print_figure(con, m.person_hours[p], console::End::line);
    con.color(m.text_fg, m.text_bg);
}

}  // namespace

stage::Scene draw_grid(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    // The first week loaded is first seen here, before the set-up tour.
    if (demo.state.scene.script_phase == stage::phase::start) stage::begin_chapter(demo.state, stage::Chapter::grid);
    con.color(m.text_fg, m.text_bg);
    con.cls();
    stage::pause_check(demo);

    stage::show_screen(m, model::screen_grid);

    con.color(m.text_fg, heading_bg);
    con.locate(1, 1, true, 0, 7);  // full block
    con.print_line(heading);
    con.color(m.text_fg, m.text_bg);

    // Normalises every cell (codes below "A" to "[", stations outside 1 to
    // 5 to blank) and sums the hours of all people, shown or not.
    model::recompute_hours(m);
    for (int p = 1; p <= people_shown(m); ++p) draw_person_row(demo, p);

    stage::set_file_date(m, rewrite_file_date(m.file_date));

    const int row = total_row(m);
    con.locate(row, 1);
    con.print(std::string(total_lead) + m.file_date);
    con.locate(row, total_text_col);
    con.print(total_label);
    con.color(hours_fg, m.text_bg);
    con.locate(row, total_draw_col);
    print_figure(con, m.total_hours);
    con.color(m.text_fg, m.text_bg);
    return stage::Scene::function_key_bar;
}

void show_person_hours(stage::Demo& demo, int row, int person) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    con.locate(row, hours_col, false);
    con.print(hours_blanks);
    con.color(hours_fg, m.text_bg);
    if (person >= 1 && person <= model::max_people) print_figure_at(con, row, hours_col, m.person_hours[person]);
    con.color(m.text_fg, m.text_bg);
    show_total(demo);
}

void show_total(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    const int row = total_row(m);
    con.color_fg(m.text_fg);
    con.locate(row, total_refresh_col, false);
    con.print(hours_blanks);
    con.color_fg(hours_fg);
    print_figure_at(con, row, total_refresh_col, m.total_hours);
}

}  // namespace schedule

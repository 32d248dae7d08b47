// The department/station screen: the stations with their symbols,
// abbreviations and names, and the scripted rename of station 1 to
// "Cashier", redrawn with the new name blinking. Once the rename is done,
// any later entry only shows the list.
#include "setup/station_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/core/number_format.h"
#include "setup/screen_parts.h"
#include "stage/frames.h"
#include "stage/narrator.h"
#include "stage/screen_helpers.h"
#include "stage/state_changes.h"

namespace setup {
namespace {

constexpr std::string_view title = " DEPARTMENT/STATION CHANGE ";
constexpr std::string_view list_intro = "Stations now are: ";
constexpr std::string_view header = "NO.   SYM.    ABRV.    NAME";
constexpr std::string_view no_department = "(no department)";
constexpr std::string_view explain_first = "Here, you name departments, stations, or projects so the ";
constexpr std::string_view explain_second = "hours can be assigned to them with the touch of a key.";
constexpr std::string_view station_typed = "1";
constexpr std::string_view name_typed = "Cashier";

// Draws the list from "Stations now are: " on: each station's number,
// symbol, abbreviation (rewritten from its name) and name, the "(no
// department)" row and the function-key bar. While the pass marker is
// done the first name printed blinks and the marker is emptied.
void draw_list(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    auto& marker = demo.state.setup.pass_marker;
    con.locate(4, 22, false);
    con.print(list_intro);
    stage::on_normal(demo, stage::pc::light_green);
    con.locate(6, 25, false);
    con.print(header);
    stage::normal_colours(demo);
    const int count = std::clamp<int>(m.station_count, 0, model::max_stations);
    for (int n = 1; n <= count; ++n) {
        const auto idx = static_cast<std::size_t>(n);
        m.station_abbrev[idx] = m.station_name[idx].substr(0, 2);
        con.print_line("");
        stage::on_normal(demo, stage::pc::light_green);
        con.locate(n + 7, 25);
        con.print_number(n);
        stage::normal_colours(demo);
        con.print("    ");
        con.print(std::string(1, model::station_symbol(n)));
        con.print("       ");
        con.print(m.station_abbrev[idx]);
        con.tab(48);
        if (marker == stage::PassMarker::done) {
            stage::on_normal(demo, stage::pc::blinking(stage::pc::light_cyan));
            con.print(m.station_name[idx]);
            marker = stage::PassMarker::none;
        } else {
            con.print_line(m.station_name[idx]);
            stage::normal_colours(demo);
        }
    }
    con.locate(count + 8, 25);
    con.print_number(count + 1);
    con.print("    /");
    con.tab(47);
    con.print(no_department);
    con.cursor(false);
    // The bar's colour stays current: the rename sets its own, and the
    // changes menu that follows blanks its inside with this foreground.
    bar(con, keys_bar);
}

// The scripted change: explains the screen, selects station 1 and types
// its new name, then marks the screen done for the redraw.
void rename_station(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    auto& setup = demo.state.setup;
    stage::on_normal(demo, stage::pc::bright_white);
    con.locate(16, 13, false);
    stage::type_text(demo, explain_first, stage::typing_ticks);
    con.locate(17, 13, false);
    stage::type_text(demo, explain_second, stage::typing_ticks);
    wait_then_check(demo, 20);
    stage::wait_ticks(demo, 2);
    con.cursor(false);
    stage::blank_run(con, 16, 10, 67);
    stage::blank_run(con, 17, 10, 67);

    con.locate(16, 22, false);
    stage::on_normal(demo, stage::pc::bright_white);
    print_marked(demo, "Press ", "  Number ", " of Station to change ");
    stage::show_screen(m, model::screen_stations);
    wait_then_check(demo, 10);
    con.key_off();
    con.locate(16, 59, false);
    stage::on_normal(demo, stage::pc::bright_white);
    con.print_line(station_typed);
    stage::normal_colours(demo);
    wait_then_check(demo, 10);
    setup.selected_station = static_cast<std::int16_t>(console::rounded_value(station_typed));

    con.locate(18, 22, true);
    con.print(std::string(57, ' '));
    stage::normal_colours(demo);
    con.locate(18, 22);
    print_marked(demo, "Type the ", "Name", " of station ");
    wait_then_check(demo, 10);
    con.key_off();
    status_bar(demo, escape_bar);

    con.locate(18, 48, true);
    stage::on_normal(demo, stage::pc::bright_white);
    m.station_name[1] = name_typed;
    stage::type_text(demo, name_typed, stage::typing_ticks);
    stage::wait_ticks(demo, 10);
    if (setup.selected_station >= 1 && setup.selected_station <= model::max_stations)
        m.station_name[static_cast<std::size_t>(setup.selected_station)] = name_typed;
    setup.pass_marker = stage::PassMarker::done;
    setup.station_done = true;
    con.locate(8, 30);
    con.print_line(std::string(50, ' '));  // the changed station's row
}

}  // namespace

stage::Scene run_station_screen(stage::Demo& demo) {
    auto& con = demo.con;
    con.cls();
    stage::normal_colours(demo);
    con.cls();
    stage::full_screen_block_frame(con);
    con.locate(1, 26, false);
    con.print(std::string(29, ' '));  // a gap in the frame's top edge
    con.locate(2, 27, false);
    con.print(title);
    draw_list(demo);
    if (!demo.state.setup.station_done) {
        rename_station(demo);
        draw_list(demo);  // below the unchanged title
    }
    wait_then_check(demo, 40);
    return stage::Scene::dispatcher;
}

}  // namespace setup

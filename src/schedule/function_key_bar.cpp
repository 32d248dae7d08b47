// The function-key bar under the schedule grid: labels only, on row 25 in
// black on cyan, then the entry into the grid loop.
#include "schedule/function_key_bar.h"

#include "schedule/grid_layout.h"
#include "schedule/grid_loop.h"
#include "stage/screen_helpers.h"
#include "stage/state_changes.h"

namespace schedule {
namespace {

constexpr int bar_fg = stage::pc::black;
constexpr int bar_bg = stage::pc::cyan;

}  // namespace

stage::Scene show_function_key_bar(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    con.key_off();
    con.color(bar_fg, bar_bg);
    con.locate(25, 1);
    con.print(function_key_bar_text);
    // Blue on blue: nothing printed before the grid loop sets its colour shows.
    con.color(m.text_bg, m.text_bg);
    stage::set_page_last_row(demo.state.editor, last_person_row(m));
    schedule::enter_grid(demo);
    return stage::Scene::grid_loop;
}

}  // namespace schedule

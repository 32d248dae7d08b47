// Pieces the set-up screens share.
#include "setup/screen_parts.h"

#include <string>

#include "stage/narrator.h"

namespace setup {

void normal_colour(stage::Demo& demo) {
    demo.con.color(demo.state.model.text_fg, demo.state.model.text_bg);
}

void on_normal(stage::Demo& demo, int fg) { demo.con.color(fg, demo.state.model.text_bg); }

void blanks(console::Console& con, int row, int col, int count) {
    con.locate(row, col);
    con.print(std::string(static_cast<std::size_t>(count), ' '));
}

void title_rule(console::Console& con, int row, int first, int last, int title_col,
                std::string_view title) {
    con.color(11, 1);
    con.locate(row, first);
    con.print(std::string(static_cast<std::size_t>(last - first + 1), static_cast<char>(205)));
    con.locate(row, title_col, false);
    con.print_line(title);
}

void print_marked(stage::Demo& demo, std::string_view lead, std::string_view word,
                  std::string_view tail, console::End end) {
    demo.con.print(lead);
    on_normal(demo, 10);
    demo.con.print(word);
    normal_colour(demo);
    demo.con.print(tail, end);
}

void wait_then_check(stage::Demo& demo, int ticks) {
    stage::wait_ticks(demo, ticks);
    stage::pause_check(demo);
}


void bar(console::Console& con, std::string_view text) {
    con.color(0, 11);
    con.locate(25, 6);
    con.print(text);
}

void status_bar(stage::Demo& demo, std::string_view text) {
    bar(demo.con, text);
    normal_colour(demo);
}

}  // namespace setup

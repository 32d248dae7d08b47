// Pieces the set-up screens share.
#include "setup/screen_parts.h"

#include <string>

#include "stage/narrator.h"
#include "stage/screen_helpers.h"

namespace setup {

void title_rule(console::Console& con, int row, int first, int last, int title_col,
                std::string_view title) {
    con.color(stage::pc::light_cyan, stage::pc::blue);
    con.locate(row, first);
    // Both end columns count, hence the + 1: 8 to 72 gives 65 double-line glyphs (code page 437).
    con.print(std::string(static_cast<std::size_t>(last - first + 1), static_cast<char>(205)));
    // The title overprints part of the rule, so it must come second.
    con.locate(row, title_col, false);
    con.print_line(title);
}

void print_marked(stage::Demo& demo, std::string_view lead, std::string_view word,
                  std::string_view tail, console::End end) {
    demo.con.print(lead);
    stage::on_normal(demo, stage::pc::light_green);
    demo.con.print(word);
    stage::normal_colours(demo);
    demo.con.print(tail, end);
}

void wait_then_check(stage::Demo& demo, int ticks) {
    stage::wait_ticks(demo, ticks);
    stage::pause_check(demo);
}


void bar(console::Console& con, std::string_view text) {
    con.color(stage::pc::black, stage::pc::light_cyan);
    con.locate(25, 6);
    // From column 6, a 70-character text ends at column 75 and keys_bar_wide at 76.
    con.print(text);
}

void status_bar(stage::Demo& demo, std::string_view text) {
    bar(demo.con, text);
    // The caller's earlier colour is not restored, so a caller typing in bright white must select
    // it again after the bar.
    stage::normal_colours(demo);
}

}  // namespace setup

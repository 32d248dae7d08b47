// The personnel changes screen: the people listed by number in four
// columns, and the scripted Replace of person 1 ("Rose Tanner" typed,
// "R. Tanner" stored), redrawn with the new name blinking and closed with
// a narration about the complete schedule.
#include "setup/personnel_screen.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "console/core/number_format.h"
#include "setup/screen_parts.h"
#include "stage/frames.h"
#include "stage/narrator.h"
#include "stage/screen_helpers.h"
#include "stage/state_changes.h"

namespace setup {
namespace {

constexpr std::string_view title = " PERSONNEL CHANGES SCREEN ";
constexpr std::string_view header =
    "  # PERSON          # PERSON              # PERSON           # PERSON";
constexpr std::string_view actions =
    "To  [Delete]   [Replace]   [Add]  Personnel press the Enter key to select";
// The arrows are the code page 437 glyphs 27 (left) and 26 (right).
constexpr std::string_view arrows_hint =
    "or use (\x1b) (\x1a) keys to change and press Enter.";
constexpr std::string_view explain_entry =
    "This is where your employee information is entered or changed.";
constexpr std::string_view explain_files =
    "You could also use your personnel files as a source of information.";
constexpr std::string_view ask_number = "Number to replace? ";
constexpr std::string_view number_typed = "1";
constexpr std::string_view name_line = "Type name 1.____________________________";
constexpr std::string_view name_typed = "Rose Tanner";
constexpr std::string_view name_stored = "R. Tanner";
constexpr std::string_view closing_text =
    "You can see the COMPLETE schedule for 21 employees on each screen and page "
    "down to more screens for more employees.";
constexpr int closing_break = 59;  // the blank after "each" starts row 16
static_assert(actions.size() == 73 && closing_text.size() == 115 &&
              closing_text[closing_break - 1] == ' ');


// Prints one list slot at `col`: the number and the first `width`
// characters of that person's name. Slots past the person table show
// nothing, so they are neither read nor written.
void print_slot(stage::Demo& demo, int col, int person, std::size_t width) {
    if (person > model::max_people) return;
    auto& con = demo.con;
    con.tab(col);
    con.print_number(person);
    con.print(std::string_view(demo.state.model.person_name[static_cast<std::size_t>(person)]).substr(0, width));
}

// Clears the screen and lists the people column by column; on the redraw
// the name of person 1 blinks and the marker becomes undone.
void draw_list(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    auto& marker = demo.state.setup.pass_marker;
    stage::normal_colours(demo);
    con.cls();
    title_rule(con, 2, 8, 72, 27, title);
    stage::show_screen_after(m, model::screen_personnel, model::screen_personnel_menu);
    stage::on_normal(demo, stage::pc::light_green);
    con.locate(5, 1);
    con.print_line(header);
    stage::normal_colours(demo);

    const int count = std::clamp<int>(m.person_count, 0, model::max_people);
    const int r = count / 4 + 1;
    // Names of the third and fourth columns past the last person are blanked.
    auto blank_unused = [&](int person) {
        if (person > count && person <= model::max_people)
            m.person_name[static_cast<std::size_t>(person)] = " ";
    };
    for (int i = 1; i <= r; ++i) {
        con.tab(2);
        con.print_number(i);
        if (marker == stage::PassMarker::done) {
            stage::on_normal(demo, stage::pc::blinking(stage::pc::light_cyan));
            marker = stage::PassMarker::undone;
        }
        con.print(std::string_view(m.person_name[static_cast<std::size_t>(i)]).substr(0, 16));
        stage::normal_colours(demo);
        print_slot(demo, 21, r + i, 16);
        blank_unused(2 * r + i);
        print_slot(demo, 41, 2 * r + i, 15);
        blank_unused(3 * r + i);
        print_slot(demo, 61, 3 * r + i, 15);
        con.print_line("");
    }
    status_bar(demo, keys_bar);
}

// The first pass: explains the screen, selects Replace, enters number 1
// and types the new name, storing it under that number. Returns false when
// the schedule holds nobody to replace: the script has no other number to
// offer, so asking again would never end.
bool replace_person(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    stage::normal_colours(demo);
    stage::blank_run(con, 19, 6, 40);
    con.locate(19, 6);
    con.print_line(actions);
    stage::on_normal(demo, stage::pc::light_green);
    for (auto [col, letter] : {std::pair{11, "D"}, std::pair{22, "R"}, std::pair{34, "A"}}) {
        con.locate(19, col);
        con.print(letter);
    }
    stage::normal_colours(demo);
    con.locate(20, 10);
    con.print_line(arrows_hint);
    stage::lower_box(con);
    status_bar(demo, keys_bar);

    stage::on_normal(demo, stage::pc::bright_white);
    con.locate(13, 10);
    stage::type_text(demo, explain_entry, stage::typing_ticks);
    stage::pause_check(demo);
    con.locate(14, 10);
    stage::type_text(demo, explain_files, stage::typing_ticks);
    stage::pause_check(demo);

    con.color(stage::pc::black, stage::pc::white);
    con.locate(19, 22);
    con.print_line("Replace");
    stage::normal_colours(demo);
    wait_then_check(demo, 20);

    stage::on_normal(demo, stage::pc::bright_white);
    con.locate(23, 6);
    con.print(ask_number);
    wait_then_check(demo, 20);
    status_bar(demo, escape_bar);
    stage::show_screen(m, model::screen_personnel_number);
    stage::on_normal(demo, stage::pc::bright_white);
    con.locate(23, 25);
    con.print(number_typed);
    wait_then_check(demo, 20);
    stage::normal_colours(demo);
    con.locate(23, 6);
    con.print_line(name_line);

    const int number = console::rounded_value(number_typed);
    if (number < 1 || number > std::min<int>(m.person_count, model::max_people)) {
        stage::blank_run(con, 22, 46, 3);
        con.print_line("");
        return false;
    }
    stage::on_normal(demo, stage::pc::bright_white);
    con.locate(23, 11);
    con.print_line("name");
    m.person_name[static_cast<std::size_t>(number)] = name_stored;
    con.locate(23, 19);
    stage::wait_ticks(demo, 2);
    stage::type_text(demo, name_typed, stage::typing_ticks);
    wait_then_check(demo, 20);
    return true;
}

// The closing pass after the redraw: the narration about the complete
// schedule in the middle box, split over rows 14 and 16.
void close_screen(stage::Demo& demo) {
    auto& con = demo.con;
    demo.state.setup.pass_marker = stage::PassMarker::none;
    stage::middle_box(con);
    for (int row = 14; row <= 16; ++row) stage::blank_run(con, row, 10, 65);
    stage::on_normal(demo, stage::pc::bright_white);
    con.locate(14, 11);
    stage::type_text(demo, closing_text, stage::typing_ticks,
                     stage::TypeOptions{.break_at = closing_break, .break_row = 16, .break_col = 11});
    wait_then_check(demo, 40);
}

}  // namespace

stage::Scene run_personnel_screen(stage::Demo& demo) {
    auto& marker = demo.state.setup.pass_marker;
    for (;;) {
        draw_list(demo);
        if (marker == stage::PassMarker::undone) {
            close_screen(demo);
            return stage::Scene::dispatcher;
        }
        if (!replace_person(demo)) {
            marker = stage::PassMarker::none;
            return stage::Scene::dispatcher;
        }
        marker = stage::PassMarker::done;
    }
}

}  // namespace setup

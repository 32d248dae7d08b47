// The shifts screen: the shift table in three columns with the codes in
// use highlighted, and the scripted redefinition of code A: the shift time
// "0830a0500p" typed, 8 hours shown, confirmed with Y, stored as "8:30-5p"
// and 8, and the table redrawn with code A blinking.
#include "setup/shifts_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "setup/screen_parts.h"
#include "stage/frames.h"
#include "stage/narrator.h"
#include "stage/screen_helpers.h"
#include "stage/state_changes.h"

namespace setup {
namespace {

constexpr std::string_view title = " SHIFTS (as on screen)";
constexpr std::string_view header =
    "        CD  SHIFT    HRS      CD  SHIFT    HRS    CD  SHIFT    HRS    ";
constexpr std::string_view explain_keys =
    "Here is where you choose which key to press, to enter a given shift.";
constexpr std::string_view in_use_note = " Shifts on current schedule are ";
constexpr std::string_view in_use_word = "highlighted";
constexpr std::string_view steer_bar =
    " Press the Spacebar to suspend and restart  or  the Enter key to Quit ";
constexpr std::string_view code_chosen = "A";
constexpr std::string_view time_form = "[HHMMaHHMMp]";
constexpr std::string_view time_typed = "0830a0500p";
constexpr std::string_view hours_shown = "8";
// The stored definition is fixed: the screen converts no shift times.
constexpr std::string_view shift_text_stored = "8:30-5p";
constexpr std::int16_t shift_hours_stored = 8;
constexpr int table_rows = 20;
constexpr std::array<int, 3> entry_cols{0, 32, 52};  // 0: the first entry starts the row

// Colour of code k's entry: yellow while the week uses the code, blinking
// light cyan for code A on the redraw, else the normal foreground.
int entry_fg(const stage::Demo& demo, int k, bool redraw) {
    const auto& m = demo.state.model;
    if (redraw && k == 1) return 27;
    const auto idx = static_cast<std::size_t>(k);
    return m.code_in_use[idx] == m.code_letter[idx] ? 14 : m.text_fg;
}

// Clears the screen and draws the title, the header, the 60 codes in
// three columns and the function-key bar.
void draw_table(stage::Demo& demo, bool redraw) {
    auto& con = demo.con;
    const auto& m = demo.state.model;
    stage::normal_colours(demo);
    con.cls();
    title_rule(con, 1, 8, 68, 29, title);
    stage::on_normal(demo, stage::pc::light_green);
    con.locate(2, 1);
    con.print_line(header);
    stage::normal_colours(demo);
    for (int i = 1; i <= table_rows; ++i) {
        for (std::size_t e = 0; e < entry_cols.size(); ++e) {
            const int k = i + table_rows * static_cast<int>(e);
            const auto idx = static_cast<std::size_t>(k);
            stage::on_normal(demo, entry_fg(demo, k, redraw));
            if (entry_cols[e] == 0) con.print(std::string(9, ' '));
            else con.tab(entry_cols[e]);
            con.print(m.code_letter[idx]);
            con.print("  ");
            con.print(m.shift_text[idx]);
            con.print("  ");
            con.print_number(m.shift_hours[idx]);
        }
        con.print_line("");
        stage::normal_colours(demo);
    }
    status_bar(demo, keys_bar_wide);
}

// The first pass: explains the screen, picks code A, types the shift time,
// shows the hours charged, confirms with Y and stores the new definition.
void redefine_code_a(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    stage::normal_colours(demo);
    stage::blank_run(con, 21, 45, 36);  // the two codes without letters
    stage::blank_run(con, 22, 45, 36);
    stage::blank_run(con, 23, 23, 55);
    stage::on_normal(demo, stage::pc::bright_white);
    con.locate(23, 8);
    stage::type_text(demo, explain_keys, stage::typing_ticks);
    wait_then_check(demo, 40);
    stage::blank_run(con, 23, 3, 75);
    con.locate(23, 4);
    con.print(in_use_note);
    stage::on_normal(demo, stage::pc::yellow);
    con.print_line(in_use_word);
    stage::normal_colours(demo);
    stage::wait_ticks(demo, 20);
    status_bar(demo, steer_bar);
    stage::pause_check(demo);

    stage::corner_box(con);
    stage::normal_colours(demo);
    con.locate(22, 50);
    print_marked(demo, "Press ", "Letter", " of ", console::End::line);
    con.locate(23, 50);
    con.print("SHIFT");
    con.print(" to change ");
    wait_then_check(demo, 20);
    stage::on_normal(demo, stage::pc::bright_white);
    con.locate(23, 68);
    con.print_line(code_chosen);
    stage::normal_colours(demo);
    stage::wait_ticks(demo, 20);

    stage::blank_run(con, 22, 49, 30);  // the inside of the box
    stage::blank_run(con, 23, 49, 30);
    con.locate(22, 51);
    print_marked(demo, "USE ", "10 CHARACTERS ", "", console::End::line);
    con.locate(23, 68);
    con.print_line(time_form);
    con.locate(23, 51);
    con.print_line("for 24 hour Shift");
    stage::on_normal(demo, stage::pc::bright_white);
    stage::blank_run(con, 22, 68, 10);  // the entry field
    stage::wait_ticks(demo, 20);
    con.locate(22, 69);
    stage::type_text(demo, time_typed, stage::typing_ticks);
    stage::wait_ticks(demo, 20);

    stage::normal_colours(demo);
    stage::blank_run(con, 23, 51, 14);
    stage::blank_run(con, 22, 49, 30);  // the typed entry disappears
    stage::blank_run(con, 23, 65, 15);
    con.locate(22, 51);
    con.print_line("Hours charged");
    con.locate(23, 51);
    con.print("to facility = ");
    wait_then_check(demo, 20);
    stage::on_normal(demo, stage::pc::light_green);
    con.locate(23, 65);
    con.print_line(hours_shown);
    stage::normal_colours(demo);
    wait_then_check(demo, 40);

    con.locate(22, 67);
    con.print_line("Correct? Y/N");
    stage::show_screen(m, model::screen_shifts_confirm);
    status_bar(demo, escape_bar_centred);
    stage::on_normal(demo, stage::pc::bright_white);
    con.locate(22, 65);
    stage::wait_ticks(demo, 20);
    con.locate(22, 76);
    con.print_line("Y");
    stage::pause_check(demo);
    wait_then_check(demo, 20);

    stage::normal_colours(demo);
    m.shift_text[1] = shift_text_stored;
    m.shift_hours[1] = shift_hours_stored;
    con.cls();
}

}  // namespace

stage::Scene run_shifts_screen(stage::Demo& demo) {
    auto& marker = demo.state.setup.pass_marker;
    for (;;) {
        const bool redraw = marker == stage::PassMarker::done;
        draw_table(demo, redraw);
        if (redraw) break;
        redefine_code_a(demo);
        marker = stage::PassMarker::done;
    }
    stage::normal_colours(demo);
    stage::blank_run(demo.con, 21, 50, 20);
    stage::blank_run(demo.con, 22, 50, 20);
    stage::wait_ticks(demo, 40);
    demo.state.setup.pass_marker = stage::PassMarker::none;
    return stage::Scene::dispatcher;
}

}  // namespace setup

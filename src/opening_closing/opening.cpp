// The opening scenes: the notice screen that tells the viewer how to steer
// the demonstration and waits for the SPACEBAR, the six introduction
// sentences, and the file-loading screen on which the week's date is typed
// into the date prompt before the loader takes over.
#include "opening_closing/opening.h"

#include <string>

#include "opening_closing/maker_texts.h"
#include "opening_closing/opening_texts.h"
#include "stage/frames.h"
#include "stage/narrator.h"
#include "stage/screen_helpers.h"
#include "stage/state_changes.h"

namespace opening_closing {
namespace {

constexpr int date_ticks = 10;  // the date is typed slowly, as a user would

// The notice screen: frame, maker's notice, instructions; then the wait for
// the SPACEBAR and the screen emptied inside the frame for the introduction.
void show_notice_screen(stage::Demo& demo) {
    auto& con = demo.con;
    stage::full_screen_double_frame(con);
    con.color(stage::pc::black, stage::pc::light_cyan);
    con.locate(25, 6);
    con.print(maker_notice);
    stage::normal_colours(demo);
    stage::print_at(demo.con, 6, 12, instruction_1, console::End::line, stage::Cursor::hide);
    stage::print_at(demo.con, 8, 15, instruction_2, console::End::line, stage::Cursor::hide);
    stage::print_at(demo.con, 20, 15, instruction_5, console::End::line, stage::Cursor::hide);
    stage::print_at(demo.con, 21, 15, instruction_6, console::End::line, stage::Cursor::hide);
    stage::print_at(demo.con, 10, 15, instruction_3, console::End::line, stage::Cursor::hide);
    stage::print_at(demo.con, 12, 15, instruction_4, console::End::line, stage::Cursor::hide);
    con.locate(14, 25, false);
    con.print(press_the);
    con.color(stage::pc::bright_white, stage::pc::blue);
    con.print(press_key);
    con.color(stage::pc::white, stage::pc::blue);
    con.print(press_rest, console::End::line);
    std::string spoken;
    for (const auto text : {instruction_1, instruction_2, instruction_3, instruction_4, instruction_5, instruction_6})
        spoken.append(text).push_back(' ');
    spoken.append(press_the).append(press_key).append(press_rest);
    con.announce(spoken);

    // Only the SPACEBAR goes on; every other key, Enter too, is taken and
    // dropped. The wait sleeps on the keyboard.
    auto& key = demo.state.pause_key;
    while (key != " ") key = con.wait_key();

    for (int row = 5; row <= 21; ++row) stage::print_at(demo.con, row, 10, std::string(70, ' '), console::End::line, stage::Cursor::hide);
    con.color(stage::pc::black, stage::pc::light_cyan);
    con.locate(25, 6);
    con.print(control_line);
    stage::normal_colours(demo);
}

// The six introduction sentences, each with its pause checks, then a short
// wait and the last pause check of the introduction.
void type_introduction(stage::Demo& demo) {
    for (const auto& sentence : intro_sentences) {
        demo.con.locate(sentence.row, intro_col, false);
        if (sentence.pause_before) stage::pause_check(demo);
        stage::type_text(demo, sentence.text, stage::typing_ticks);
        if (sentence.pause_after) stage::pause_check(demo);
    }
    stage::wait_ticks(demo, 10);
    stage::pause_check(demo);
}

// The file-loading screen up to the empty date prompt: block frame, title,
// the F7 hint over the frame's bottom edge, and the loading keys on row 25.
void show_loading_screen(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    stage::begin_chapter(demo.state, stage::Chapter::loading);
    stage::show_screen(m, model::screen_startup);
    stage::normal_colours(demo);
    con.cls();
    stage::pause_check(demo);
    stage::full_screen_block_frame(con);  // leaves 11 on 1 for the title
    stage::print_at(demo.con, 8, 30, loading_title, console::End::line, stage::Cursor::hide);
    con.locate(23, 28, false);
    con.print(loading_press);
    con.color(stage::pc::bright_white, m.text_bg);
    con.print(loading_press_key);
    stage::normal_colours(demo);
    con.print(loading_press_rest, console::End::line);
    stage::pause_check(demo);
}

// Blanks the prompt area, shows the date prompt and the loading keys, and
// types the date over the placeholder; returns the typed entry.
std::string enter_file_date(stage::Demo& demo) {
    auto& con = demo.con;
    stage::print_at(demo.con, 13, 22, std::string(40, ' '), console::End::line, stage::Cursor::hide);
    stage::print_at(demo.con, 15, 22, std::string(40, ' '), console::End::line, stage::Cursor::hide);
    stage::print_at(demo.con, 13, 26, date_prompt, console::End::line, stage::Cursor::hide);
    con.key_off();
    con.color(stage::pc::black, stage::pc::light_cyan);
    con.locate(25, 6);
    con.print(loading_keys_1);
    con.print(loading_keys_2);
    stage::normal_colours(demo);
    stage::wait_ticks(demo, 2);
    stage::pause_check(demo);
    stage::pause_check(demo);
    con.color(stage::pc::bright_white, demo.state.model.text_bg);
    con.locate(13, 45);
    stage::type_text(demo, typed_date, date_ticks);
    stage::pause_check(demo);
    stage::wait_ticks(demo, 10);
    stage::normal_colours(demo);
    return std::string(typed_date);
}

}  // namespace

stage::Scene run_opening(stage::Demo& demo) {
    show_notice_screen(demo);
    type_introduction(demo);
    show_loading_screen(demo);
    // A date entry is accepted at exactly 8 characters; the typed date
    // always has them, so the entry is never asked for again.
    static_assert(typed_date.size() == 8);
    stage::set_file_date(demo.state.model, enter_file_date(demo));
    return stage::Scene::load_schedule;
}

}  // namespace opening_closing

// The scheduling scene: at the end of every grid-loop pass it reads its
// counters, performs one part of the script (a sentence, a key fed to the
// editor, the analysis window, a load, the tour or the closing) and names
// the scene that follows. It has no loop of its own.
#include "schedule/scheduling_scene.h"

#include <string>
#include <string_view>

#include "schedule/analysis.h"
#include "schedule/grid_band.h"
#include "schedule/grid_loop.h"
#include "schedule/scene_texts.h"
#include "stage/frames.h"
#include "stage/narrator.h"
#include "stage/screen_helpers.h"
#include "stage/state_changes.h"

namespace schedule {
namespace {

using stage::Demo;
using stage::Scene;

constexpr int panel_fg = stage::pc::bright_white;  // sentences on a panel
constexpr int panel_bg = stage::pc::cyan;
constexpr int pointer_fg = stage::pc::blinking(stage::pc::light_green);
constexpr std::string_view master_date = "MASTER";
constexpr std::string_view regular_date = "09-09-99";

// The parts of the script, as the dispatch rules choose them.
enum class Part { scheduling_sentence, shift_intro, key_step, analysis_intro, analysis_explain,
                  master_narration, none };

// The dispatch rules, evaluated in order; the first that holds wins.
Part choose_part(const stage::SceneState& s) {
    using namespace stage::phase;
    if (s.script_phase == start) return Part::scheduling_sentence;
    if (s.script_phase == shift_intro && s.script_step < 14) return Part::shift_intro;
    if (s.script_phase > shift_intro && s.script_step < 14) return Part::key_step;
    if (s.script_phase == analysis_intro && s.script_step == 14) return Part::analysis_intro;
    if (s.script_phase == analysis_explain) return Part::analysis_explain;
    if (s.script_phase > analysis_explain && s.master_line < 24) return Part::master_narration;
    if (s.master_line == 24 && s.script_step >= 14 && s.script_step <= 19) return Part::key_step;
    if (s.master_line >= 24) return Part::master_narration;
    return Part::none;
}

// Types one narration sentence at the cursor.
void say(Demo& demo, std::string_view text) { stage::type_text(demo, text, stage::typing_ticks); }

// Lower panel, the scheduling sentence broken onto row 21 and suspendable
// at every character, then the set-up tour.
Scene scheduling_sentence_part(Demo& demo) {
    auto& con = demo.con;
    stage::pause_check(demo);
    stage::lower_panel(con);
    con.color(panel_fg, panel_bg);
    con.locate(20, 11);
    stage::type_text(demo, scheduling_sentence, stage::typing_ticks,
                     stage::TypeOptions{.break_at = scheduling_break_at, .break_row = 21,
                                        .break_col = 11, .pause_each = true});
    stage::pause_check(demo);
    return Scene::dispatcher;
}

// One key for the editor: "[" or "/" on person 1's week, "m" or "." for the
// corrections once master_line is 24; the first station key is explained.
Scene key_step(Demo& demo) {
    auto& con = demo.con;
    auto& scene = demo.state.scene;
    auto& editor = demo.state.editor;
    const bool correcting = scene.master_line == 24;
    stage::pause_check(demo);
    std::string_view key;
    if (editor.cell_part == 0) {
        key = correcting ? "m" : "[";
        stage::wait_ticks(demo, 10);
        stage::pause_check(demo);
    } else {
        if (scene.script_phase == stage::phase::department_pair && scene.script_step < 14) {
            stage::pause_check(demo);
            con.color(panel_fg, panel_bg);
            stage::blank_run(demo.con, 12, 10, 68, stage::Cursor::hide);
            stage::blank_run(demo.con, 13, 10, 68, stage::Cursor::hide);
            con.locate(12, 10);
            say(demo, department_pair[0]);
            con.locate(13, 10);
            say(demo, department_pair[1]);
            con.locate(2, 19, true);
            stage::wait_ticks(demo, 20);
            stage::pause_check(demo);
        }
        stage::pause_check(demo);
        key = correcting ? "." : "/";
        if (correcting) con.locate(editor.cursor_row, editor.cursor_col, true);
        con.color(stage::pc::bright_white, demo.state.model.text_bg);
    }
    ++scene.script_step;
    stage::advance_phase(scene);
    editor.pending_key = std::string(key);
    enter_key(demo);
    return Scene::grid_loop;
}

// Upper panel with the shift pair and two blinking pointers at person 1's
// hours and the grid total, then the first key.
Scene shift_intro(Demo& demo) {
    auto& con = demo.con;
    const auto text_bg = demo.state.model.text_bg;
    stage::pause_check(demo);
    stage::upper_panel(con);
    con.color(panel_fg, panel_bg);
    con.locate(12, 10, true);
    stage::pause_check(demo);
    say(demo, shift_pair[0]);
    con.locate(13, 10, true);
    say(demo, shift_pair[1]);
    con.color(pointer_fg, text_bg);
    con.locate(2, 75, false);
    con.print(">", console::End::line);
    con.locate(24, 73, false);
    con.print(">");
    stage::wait_ticks(demo, 10);
    stage::pause_check(demo);
    con.color(stage::pc::bright_white, text_bg);
    con.locate(2, 12, true);
    return key_step(demo);
}

// Upper panel with the two introduction lines, then the plain analysis.
Scene analysis_intro(Demo& demo) {
    auto& con = demo.con;
    auto& scene = demo.state.scene;
    stage::upper_panel(con);
    stage::pause_check(demo);
    con.color(panel_fg, panel_bg);
    stage::blank_run(demo.con, 12, 5, 70, stage::Cursor::hide);
    stage::blank_run(demo.con, 13, 5, 70, stage::Cursor::hide);
    con.locate(12, 5);
    stage::begin_chapter(demo.state, stage::Chapter::analysis);
    say(demo, scene_line(intro_lines, ++scene.intro_line));
    con.locate(13, 6);
    say(demo, scene_line(intro_lines, ++scene.intro_line));
    stage::wait_ticks(demo, 2);
    run_analysis(demo);
    return Scene::grid_loop;
}

// Lower panel with the five explanation pairs, then the master schedule load.
Scene analysis_explain(Demo& demo) {
    auto& con = demo.con;
    auto& scene = demo.state.scene;
    stage::lower_panel(con);
    con.color(panel_fg, panel_bg);
    for (int pair = 0; pair < 5; ++pair) {
        stage::pause_check(demo);
        stage::blank_run(demo.con, 20, 5, 73, stage::Cursor::hide);
        stage::blank_run(demo.con, 21, 5, 73, stage::Cursor::hide);
        con.locate(20, 6, false);
        say(demo, scene_line(explain_lines, ++scene.explain_line));
        con.locate(21, 6);
        say(demo, scene_line(explain_lines, ++scene.explain_line));
        stage::wait_ticks(demo, 40);
        stage::pause_check(demo);
    }
    stage::advance_phase(scene);
    stage::pause_check(demo);
    stage::wait_ticks(demo, 40);
    stage::pause_check(demo);
    con.cls();
    stage::set_file_date(demo.state.model, master_date);
    demo.state.model.master_mode = model::master_record;
    stage::begin_chapter(demo.state, stage::Chapter::master);
    return Scene::load_schedule;
}

// Lower panel with the master narration, pair by pair, until a line that
// leaves the grid: the recording analysis (6), the reload (14), the
// comparing analysis (16), the band restored and the first correction
// (24), the closing (above 25).
Scene master_narration(Demo& demo) {
    auto& con = demo.con;
    auto& scene = demo.state.scene;
    auto& model = demo.state.model;
    stage::pause_check(demo);
    stage::lower_panel(con);
    con.color(panel_fg, panel_bg);
    for (int pair = 0; pair < 7; ++pair) {
        stage::pause_check(demo);
        for (int row = 20; row <= 22; ++row) stage::blank_run(demo.con, row, 5, 73, stage::Cursor::hide);
        con.locate(20, 8);
        ++scene.master_line;
        if (scene.master_line == first_correction_line) stage::begin_chapter(demo.state, stage::Chapter::corrections);
        say(demo, scene_line(master_lines, scene.master_line));
        if (scene.master_line == 15) save_grid_band(demo);
        con.locate(21, 8);
        ++scene.master_line;
        if (scene.master_line == 15) save_grid_band(demo);
        say(demo, scene_line(master_lines, scene.master_line));
        con.locate(22, 8);
        stage::wait_ticks(demo, 10);
        stage::pause_check(demo);

        if (scene.master_line == 6 || scene.master_line == 16) {
            run_analysis(demo);
            return Scene::grid_loop;
        }
        if (scene.master_line == 14) {
            stage::set_file_date(model, regular_date);
            model.master_mode = model::master_compare;
            stage::begin_chapter(demo.state, stage::Chapter::comparison);
            return Scene::load_schedule;
        }
        if (scene.master_line == 24) {
            restore_grid_band(demo);
            con.color(stage::pc::bright_white, model.text_bg);
            demo.state.editor.cursor_row = 16;
            demo.state.editor.cursor_col = 12;
            con.locate(16, 12, true);
            demo.state.editor.cell_part = 0;
            return key_step(demo);
        }
        if (scene.master_line > 25) {
            stage::wait_ticks(demo, 40);
            stage::pause_check(demo);
            return Scene::contact_screen;
        }
    }
    return Scene::grid_loop;
}

}  // namespace

Scene run_scene_step(Demo& demo) {
    switch (choose_part(demo.state.scene)) {
        case Part::scheduling_sentence: return scheduling_sentence_part(demo);
        case Part::shift_intro: return shift_intro(demo);
        case Part::key_step: return key_step(demo);
        case Part::analysis_intro: return analysis_intro(demo);
        case Part::analysis_explain: return analysis_explain(demo);
        case Part::master_narration: return master_narration(demo);
        case Part::none: break;
    }
    // Counters that no rule covers do not occur in a pass; rather than feed
    // the grid loop passes that change nothing, the demonstration closes.
    return Scene::contact_screen;
}

}  // namespace schedule

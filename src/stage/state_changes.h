// The named operations through which the counters and markers that several
// scenes share change: the chapter shown, the script phase, the screen number with its previous
// value, the grid cursor kept across other screens, the page's last row and
// the normal text colours. Scenes read these fields freely but change them
// only here, so each change has one meaning and one place to look.
#pragma once

#include <cstdint>
#include <string_view>

#include "stage/chapter.h"
#include "stage/demo.h"
#include "stage/editor_state.h"
#include "stage/model.h"
#include "stage/scene_state.h"
#include "stage/screen_helpers.h"

namespace stage {

// Values of SceneState::script_phase. The phase starts at "A" and counts on:
// during the set-up tour it is also the changes menu's choice code ("A"
// personnel to "D" messages, "E" back to the grid); after the five menu
// visits it steps once per fed key and once per analysis window.
namespace phase {
inline constexpr std::int16_t start = 'A';           // after start-up: the scheduling sentence
inline constexpr std::int16_t choose_personnel = 'A';
inline constexpr std::int16_t choose_shifts = 'B';
inline constexpr std::int16_t choose_stations = 'C';
inline constexpr std::int16_t choose_messages = 'D';
inline constexpr std::int16_t choose_grid = 'E';
inline constexpr std::int16_t shift_intro = 'F';     // 70: tour done, the shift pair is introduced
inline constexpr std::int16_t department_pair = 71;  // the first fed key: the department pair
inline constexpr std::int16_t analysis_intro = 84;   // the fed keys done: the first analysis
inline constexpr std::int16_t analysis_explain = 85; // after the first analysis window
}  // namespace phase

// Normal text colours, kept in the model: white on blue.
inline constexpr std::int16_t normal_text_fg = pc::white;
inline constexpr std::int16_t normal_text_bg = pc::blue;

// Marks the start of chapter `c`: the frames presented from now on belong
// to it (Chapter::none: to no chapter).
void begin_chapter(DemoState& state, Chapter c);

// Sets the script phase to its first value (start-up).
void start_script(SceneState& scene);
// Moves the script on by one phase.
void advance_phase(SceneState& scene);

// Records that screen `id` is now shown, keeping the one before as previous.
void show_screen(model::ScheduleModel& m, std::int16_t id);
// Records screen `id` with an explicit previous screen (the personnel list
// counts as reached from its own menu entry, whatever was shown before).
void show_screen_after(model::ScheduleModel& m, std::int16_t id, std::int16_t previous);

// Keeps the grid cursor's cell, to be put back later.
void save_grid_cursor(EditorState& ed);
// Keeps the grid cursor's cell and has the grid's next entry put it back.
void keep_grid_cursor_for_return(EditorState& ed);
// Puts the kept cell back under the cursor now, and on the grid's next entry.
void restore_grid_cursor(EditorState& ed);
// Records the last grid row holding a person on the page.
void set_page_last_row(EditorState& ed, int row);

// Names the week file the loader reads next by its date ("MASTER" for the
// master schedule), or the date as the grid shows it.
void set_file_date(model::ScheduleModel& m, std::string_view date);

// Sets the text colours kept in the model.
void set_text_colours(model::ScheduleModel& m, std::int16_t fg, std::int16_t bg);
// Sets them back to the normal white on blue.
void set_normal_text_colours(model::ScheduleModel& m);

}  // namespace stage

// The cell editor: shift and station keys on a drawn fixture grid, the
// ignored keys, the step-back rule, and the grid loop's cursor and pacing.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "schedule/grid.h"
#include "schedule/grid_loop.h"
#include "schedule_fixture.h"
#include "stage/narrator.h"

namespace {

using dptest::fg_at;
using dptest::row_text;

// True when every cell of the two screens holds the same character and colours.
bool same_cells(const console::Screen& a, const console::Screen& b) {
    // Screen coordinates start at 1, so both loops run up to and including the last row and
    // column. Cursor position and current colours are not compared, so a key that only moves the
    // cursor still counts as leaving the cells alone.
    for (int r = 1; r <= console::Screen::rows; ++r)
        for (int c = 1; c <= console::Screen::cols; ++c)
            if (!(a.cell(r, c) == b.cell(r, c))) return false;
    return true;
}

// Ann (person 1, row 2) works "A" at station 1 all week, Ben (person 2,
// row 3) "A" at station 5: 56 hours each, 112 in all.
class EditorTest : public ::testing::Test {
protected:
    // Tests also call this directly to get a fresh state for each table row. They depend on
    // start() dropping the people of the previous round; otherwise add_person would append Ann and
    // Ben again as persons 3 and 4 and the hours would double.
    void SetUp() override {
        h.start();
        dptest::fill_shift_table(model());
        dptest::add_person(model(), "Ann", "AAAAAAA", "*******");
        dptest::add_person(model(), "Ben", "AAAAAAA", ".......");
        // The draw must come last: it computes person_hours and total_hours from the cells (7 x 8
        // = 56 each), and the hours expected after a key are those figures with the old shift
        // taken off and the new one added.
        schedule::draw_grid(h.demo);
    }
    model::ScheduleModel& model() { return h.demo.state.model; }
    stage::EditorState& editor() { return h.demo.state.editor; }
    const console::Screen& screen() const { return h.screen(); }
    // One key as the scene feeds it: a grid-loop cursor placement, then the key.
    void press(const char* key) {
        // Besides placing the cursor, this call sets the screen numbers, so a press changes the
        // model even when the key itself is ignored. It leaves script_step alone; tests where the
        // step matters set it themselves.
        schedule::place_editor_cursor(h.demo);
        editor().pending_key = key;
        schedule::enter_key(h.demo);
    }
    dptest::HeadlessDemo h;
};

// One key press and its expected outcome. The cases name their fields, which C++ accepts only in
// declaration order, so a new field has to go where the existing initialisers still follow that
// order.
struct EditCase {
    const char* name;
    // Part 0 means the cursor is on a shift, part 1 on a station. last_person is the person whose
    // cell a station key changes, which need not be the one on the cursor's row.
    int row, col, part, last_person = 1, step = 1;
    const char* key;
    // Runs after the draw, so the stored hours still belong to the old cell. In the low-code case
    // Ann keeps 56 drawn hours, yet Z's 4 are taken off and B's 6 added, giving 58 and a total of
    // 114.
    void (*prepare)(model::ScheduleModel&) = nullptr;
    // The cell expected to change (day 0: nothing changes) and its values.
    int day = 0, person = 0;
    const char* code = "";
    int station = 0;
    // Hours of the changed person and of everybody. For "[" over an 8-hour shift that is 56 - 8 +
    // 1 = 49 and 112 - 8 + 1 = 105.
    int hours = 0, total = 0;
    // Pairs of table index (character code minus 64, so "[" is 27) and the mark expected there. A
    // replaced code is marked "{" even while other cells still use it.
    std::vector<std::pair<int, const char*>> marks{};
    int row_after, col_after, part_after;
    const char* shown = nullptr;  // text expected at (row, col) in bright white
};

TEST_F(EditorTest, KeysChangeTheCellHoursMarksAndCursor) {
    // For day d the shift starts at column 9d + 3 and the station is at 9d + 10: 12 and 19 on
    // Sunday, 66 and 73 on Saturday. An accepted shift key therefore moves the cursor 7 columns
    // right and a station key 2 more, to the next day.
    const EditCase cases[] = {
        {.name = "empty code on an 8-hour shift", .row = 2, .col = 12, .part = 0, .key = "[",
         .day = 1, .person = 1, .code = "[", .station = '*', .hours = 56 - 8 + dptest::hours_empty,
         .total = 112 - 8 + dptest::hours_empty, .marks = {{1, "{"}, {27, "["}},
         .row_after = 2, .col_after = 19, .part_after = 1, .shown = "  ---  "},
        {.name = "code without a text", .row = 3, .col = 21, .part = 0, .key = "C",
         .day = 2, .person = 2, .code = "C", .station = '.', .hours = 56 - 8 + dptest::hours_C,
         .total = 112 - 8 + dptest::hours_C, .marks = {{1, "{"}, {3, "C"}},
         .row_after = 3, .col_after = 28, .part_after = 1, .shown = "NoShift"},
        {.name = "shift on Saturday", .row = 2, .col = 66, .part = 0, .key = "B",
         .day = 7, .person = 1, .code = "B", .station = '*', .hours = 56 - 8 + dptest::hours_B,
         .total = 112 - 8 + dptest::hours_B, .marks = {{1, "{"}, {2, "B"}},
         .row_after = 2, .col_after = 73, .part_after = 1, .shown = "7:00-1p"},
        {.name = "low code becomes Z first", .row = 2, .col = 30, .part = 0, .key = "B",
         .prepare = [](model::ScheduleModel& m) { m.cell_code[3][1] = ""; },
         .day = 3, .person = 1, .code = "B", .station = '*',
         .hours = 56 - dptest::hours_Z + dptest::hours_B, .total = 112 - dptest::hours_Z + dptest::hours_B,
         .marks = {{1, "A"}, {26, "{"}, {2, "B"}}, .row_after = 2, .col_after = 37, .part_after = 1},
        {.name = "station key changes no hours", .row = 2, .col = 19, .part = 1, .step = 3, .key = ".",
         .day = 1, .person = 1, .code = "A", .station = '.', .hours = 56, .total = 112,
         .marks = {{1, "A"}}, .row_after = 2, .col_after = 21, .part_after = 0, .shown = "."},
        {.name = "no department on Saturday at step 14 keeps the cursor", .row = 2, .col = 73,
         .part = 1, .step = 14, .key = "/", .day = 7, .person = 1, .code = "A", .station = '/',
         .hours = 56, .total = 112, .row_after = 2, .col_after = 73, .part_after = 1, .shown = "/"},
        {.name = "station goes to the last shift key's person", .row = 3, .col = 28, .part = 1,
         .last_person = 0, .key = "+", .day = 2, .person = 1, .code = "A", .station = '+',
         .hours = 56, .total = 112, .row_after = 3, .col_after = 30, .part_after = 0, .shown = "+"},
        {.name = "row without a person, shift column: one row up", .row = 5, .col = 30, .part = 0,
         .key = "A", .row_after = 4, .col_after = 30, .part_after = 0},
        {.name = "row without a person, station column: station part", .row = 5, .col = 37,
         .part = 0, .key = "A", .row_after = 5, .col_after = 37, .part_after = 1},
        {.name = "below the station keys", .row = 2, .col = 12, .part = 0, .key = "(",
         .row_after = 2, .col_after = 12, .part_after = 0},
        {.name = "beyond the shift table", .row = 2, .col = 12, .part = 0, .key = "}",
         .row_after = 2, .col_after = 12, .part_after = 0},
        {.name = "station symbol on a shift", .row = 2, .col = 12, .part = 0, .key = ".",
         .row_after = 2, .col_after = 12, .part_after = 0},
        {.name = "shift code on a station", .row = 2, .col = 19, .part = 1, .key = "A",
         .row_after = 2, .col_after = 19, .part_after = 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.prepare) c.prepare(model());
        // Clears what the draw and the previous case left in the editor, so only the fields set
        // below differ from their defaults.
        editor() = {};
        editor().cursor_row = static_cast<std::int16_t>(c.row);
        editor().cursor_col = static_cast<std::int16_t>(c.col);
        editor().cell_part = static_cast<std::int16_t>(c.part);
        editor().last_person = static_cast<std::int16_t>(c.last_person);
        // Matters for station keys: at step 14 the cursor stays on the station instead of moving
        // on.
        h.demo.state.scene.script_step = static_cast<std::int16_t>(c.step);
        // Taken after prepare, so its change belongs to the baseline and is not mistaken for an
        // effect of the key.
        const model::ScheduleModel before = model();
        const console::Screen screen_before = screen();

        press(c.key);

        // Starting from the full copy and changing only what the case names lets one comparison
        // catch a stray write to any other compared field.
        model::ScheduleModel expected = before;
        if (c.day > 0) {
            expected.cell_code[c.day][c.person] = c.code;
            expected.cell_station[c.day][c.person] = static_cast<std::int16_t>(c.station);
            expected.person_hours[c.person] = static_cast<std::int16_t>(c.hours);
            expected.total_hours = static_cast<std::int16_t>(c.total);
            for (const auto& [index, mark] : c.marks) expected.code_in_use[index] = mark;
            // C has an empty text in the fixture, and entering it fills the table entry itself, so
            // this is a change outside the cell that has to be expected.
            if (std::string_view(c.key) == "C") expected.shift_text[3] = "NoShift";
            EXPECT_EQ(model().cell_code[c.day][c.person], c.code);
            EXPECT_EQ(model().cell_station[c.day][c.person], c.station);
            EXPECT_EQ(model().person_hours[c.person], c.hours);
            EXPECT_EQ(model().total_hours, c.total);
            for (const auto& [index, mark] : c.marks) EXPECT_EQ(model().code_in_use[index], mark) << index;
        }
        // The grid was already the current screen after the draw, so placing the cursor makes it
        // the previous one as well. This holds for ignored keys too.
        expected.screen_id = model::screen_grid;
        expected.prev_screen_id = model::screen_grid;
        EXPECT_TRUE(model() == expected) << "a field outside the edited cell changed";
        EXPECT_EQ(editor().cursor_row, c.row_after);
        EXPECT_EQ(editor().cursor_col, c.col_after);
        EXPECT_EQ(editor().cell_part, c.part_after);
        if (c.shown) {
            const int len = static_cast<int>(std::string_view(c.shown).size());
            // Read at the position before the key. With last_person 0 the "+" appears on row 3
            // although the model changes for person 1 on row 2.
            EXPECT_EQ(row_text(screen(), c.row, c.col, len), c.shown);
            EXPECT_EQ(fg_at(screen(), c.row, c.col), 15);
        } else if (c.day == 0) {
            // Reached only for ignored keys. The low-code case has a change but no expected text,
            // so its screen is not checked.
            EXPECT_TRUE(same_cells(screen(), screen_before)) << dptest::screen_text(screen());
        }
    }
}

TEST_F(EditorTest, ShiftKeyRefreshesHoursAndMovesTheTotalOneColumnLeft) {
    // The draw puts a blank in column 74 and the digits from 75; column 73 is still the end of the
    // label, hence colour 7.
    EXPECT_EQ(row_text(screen(), 4, 73, 6), "  112 ");
    EXPECT_EQ(fg_at(screen(), 4, 73), 7);
    editor().cursor_row = 2;
    editor().cursor_col = 12;
    press("[");
    EXPECT_EQ(row_text(screen(), 2, 75, 6), " 49   ");
    EXPECT_EQ(fg_at(screen(), 2, 76), 11);
    // The refresh writes its leading blank in column 73 and the digits from 74, so 105 stands one
    // column left of where 112 stood, and column 73 takes the figure's colour.
    EXPECT_EQ(row_text(screen(), 4, 73, 6), " 105  ");
    EXPECT_EQ(fg_at(screen(), 4, 73), 11);
    EXPECT_EQ(editor().last_person, 1);
}

TEST_F(EditorTest, EmptyTextBecomesNoShiftEverywhere) {
    // Set directly in the model, so Ben's Thursday uses C without the editor having filled in its
    // text yet.
    model().cell_code[5][2] = "C";
    schedule::draw_grid(h.demo);
    EXPECT_EQ(row_text(screen(), 3, 48, 7), "       ");
    editor().cursor_row = 2;
    editor().cursor_col = 12;
    press("C");
    EXPECT_EQ(model().shift_text[3], "NoShift");
    // The text belongs to the shift table, not to a cell, so after a redraw Ben's Thursday at
    // column 48 shows it too, though the key was pressed on Ann's Sunday.
    schedule::draw_grid(h.demo);
    EXPECT_EQ(row_text(screen(), 2, 12, 7), "NoShift");
    EXPECT_EQ(row_text(screen(), 3, 48, 7), "NoShift");
}

TEST_F(EditorTest, ShiftThenStationKeysWalkTheWeek) {
    editor().cursor_row = 2;
    editor().cursor_col = 12;
    // The cursor is not set again inside the loop: each key lands where the previous one left it,
    // 12, 19, 21, 28 and so on to 73.
    for (int d = 1; d <= 7; ++d) {
        SCOPED_TRACE(d);
        ++h.demo.state.scene.script_step;  // the scene counts a key before feeding it
        press("[");
        ++h.demo.state.scene.script_step;
        press("/");
        EXPECT_EQ(model().cell_station[d][1], '/');
        EXPECT_EQ(screen().read_char(2, 9 * d + 10), '/');
    }
    EXPECT_EQ(model().person_hours[1], 7 * dptest::hours_empty);
    EXPECT_EQ(editor().cursor_col, 73);  // the last station key came at step 14
    EXPECT_EQ(editor().cell_part, 1);
}

TEST_F(EditorTest, KeyWithoutPeopleStepsBackAndChangesNothing) {
    // Starts again to get rid of Ann and Ben, leaving a table with no people.
    h.start();
    dptest::fill_shift_table(model());
    schedule::draw_grid(h.demo);
    editor().cursor_row = 2;
    editor().cursor_col = 12;
    auto expected = model();
    expected.prev_screen_id = model::screen_grid;
    press("A");
    EXPECT_TRUE(model() == expected);
    // Row 2 is the top of the grid, so the step back that takes row 5 to row 4 in the key table
    // has nowhere to go here.
    EXPECT_EQ(editor().cursor_row, 2);
    EXPECT_EQ(editor().cursor_col, 12);
    EXPECT_EQ(editor().cell_part, 0);
    EXPECT_EQ(editor().page_last_row, 1);
}

TEST_F(EditorTest, GridLoopKeepsTheCursorOnTheGrid) {
    struct Case {
        int row, col, row_after, col_after;
    };
    // Rows 2 to 23 and columns 12 to 73 are accepted. A column outside goes to the nearer edge,
    // but a row outside goes to 2 from either side: 24 becomes 2, not 23.
    const Case cases[] = {{1, 12, 2, 12}, {0, 19, 2, 19}, {24, 30, 2, 30},
                          {23, 73, 23, 73}, {5, 80, 5, 73}, {5, 3, 5, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        // Any number other than the grid's would do; it shows that the old number is handed to
        // prev_screen_id. It is set per case because the call overwrites it.
        model().screen_id = 2470;
        editor().cursor_row = static_cast<std::int16_t>(c.row);
        editor().cursor_col = static_cast<std::int16_t>(c.col);
        schedule::place_editor_cursor(h.demo);
        EXPECT_EQ(editor().cursor_row, c.row_after);
        EXPECT_EQ(editor().cursor_col, c.col_after);
        EXPECT_EQ(screen().raw_row(), c.row_after);
        EXPECT_EQ(screen().raw_col(), c.col_after);
        EXPECT_TRUE(screen().cursor_visible());
        EXPECT_EQ(screen().shape_start(), 0);
        EXPECT_EQ(screen().shape_end(), 7);
        EXPECT_EQ(screen().fg(), 15);
        EXPECT_EQ(screen().bg(), 1);
        EXPECT_EQ(model().screen_id, 600);
        EXPECT_EQ(model().prev_screen_id, 2470);
    }
}

TEST_F(EditorTest, PacingWaitsTwoTicksBeforeTheFirstKeyThenTenWithAPauseCheck) {
    h.key(0, "\r");  // Enter waiting: only a pause check would see it
    const auto t0 = h.tick();
    schedule::pace_grid_loop(h.demo);
    EXPECT_EQ(h.tick() - t0, 2);
    // The key may still be in the script or already in the console's queue, so the two are added:
    // 1 means nobody has read it.
    EXPECT_EQ(h.backend.script().size() + h.demo.con.keys_waiting(), 1u);  // still waiting

    h.demo.state.scene.script_step = 1;
    const auto t1 = h.tick();
    EXPECT_THROW(schedule::pace_grid_loop(h.demo), stage::Abandon);
    // The full 10 ticks have passed even though the call ended by exception.
    EXPECT_EQ(h.tick() - t1, 10);
}

TEST_F(EditorTest, GridLoopPassPacesBeforeTheScene) {
    h.demo.state.scene.script_step = 3;
    editor().cursor_row = 3;
    editor().cursor_col = 28;
    h.key(0, "\r");
    const auto t0 = h.tick();
    EXPECT_THROW(schedule::grid_loop_pass(h.demo), stage::Abandon);
    EXPECT_EQ(h.tick() - t0, 10);
    // The cursor is already placed when the pause check ends the pass, so placement comes before
    // that check.
    EXPECT_EQ(screen().raw_row(), 3);
    EXPECT_EQ(screen().raw_col(), 28);
}

}  // namespace

// The schedule grid screen on the headless backend: heading, person rows,
// total line, cell repairs, the date rewrite, the refresh operations and
// the function-key bar.
#include <gtest/gtest.h>

#include "schedule/grid.h"
#include "schedule/grid_layout.h"
#include "schedule_fixture.h"
#include "schedule/function_key_bar.h"

namespace {

using dptest::fg_at;
using dptest::bg_at;
using dptest::row_text;

// Names take columns 1 to 11 and each day 9 columns from 12, which puts HOURS at 75. The day names
// have at most 8 letters so that a blank remains between them.
constexpr std::string_view heading =
    "NAME       SUNDAY   MONDAY   TUESDAY  WEDNESDY THURSDAY FRIDAY   SATURDAY HOURS";
// Spelled out here rather than taken from the header, so that a changed constant fails the bar
// test.
constexpr std::string_view key_bar =
    " F1 MENU  F2 SAVE  F3 CHECK  F4 LOAD  F5 PRINT  F6 QUIT  F8 ESC  F9 + F10 HELP ";

class GridTest : public ::testing::Test {
protected:
    // Adds no people and draws nothing: tests change the model first and then call draw().
    void SetUp() override {
        h.start();
        dptest::fill_shift_table(model());
    }
    model::ScheduleModel& model() { return h.demo.state.model; }
    const console::Screen& screen() const { return h.screen(); }
    stage::Scene draw() { return schedule::draw_grid(h.demo); }
    dptest::HeadlessDemo h;
};

TEST_F(GridTest, HeadingAndScreenNumber) {
    // A number other than the grid's, to show that the draw hands it on as the previous screen.
    model().screen_id = 2470;
    EXPECT_EQ(draw(), stage::Scene::function_key_bar);
    EXPECT_EQ(row_text(screen(), 1, 1, 79), heading);
    for (int col : {1, 12, 75, 79}) {
        EXPECT_EQ(fg_at(screen(), 1, col), 7) << col;
        EXPECT_EQ(bg_at(screen(), 1, col), 4) << col;
    }
    // The heading stops at column 79, so the last column keeps the grid's background.
    EXPECT_EQ(bg_at(screen(), 1, 80), 1);
    EXPECT_EQ(model().screen_id, 600);
    EXPECT_EQ(model().prev_screen_id, 2470);
}

TEST_F(GridTest, PersonRowColumnsAndColours) {
    dptest::add_person(model(), "Alexandra Longname", "AB[^amA", "*+,-./ ");
    dptest::add_person(model(), "Bo", "AAAAAAA");
    draw();
    // Name cut to 10 characters, then a blank in column 11, in yellow.
    EXPECT_EQ(row_text(screen(), 2, 1, 11), "Alexandra  ");
    EXPECT_EQ(fg_at(screen(), 2, 1), 14);
    EXPECT_EQ(fg_at(screen(), 2, 11), 14);
    EXPECT_EQ(row_text(screen(), 3, 1, 11), "Bo         ");
    const char* texts[] = {"", "8:30-5p", "7:00-1p", "  ---  ", "Meeting", "2:00-9p", "4:00-9p", "8:30-5p"};
    // The leading blank makes the index equal the day: symbols[1] is "*" for Sunday, symbols[5] is
    // "." for Thursday.
    const char symbols[] = " *+,-.  ";  // "/" from the file shows blank
    for (int d = 1; d <= 7; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(row_text(screen(), 2, 12 + 9 * (d - 1), 7), texts[d]);
        EXPECT_EQ(screen().read_char(2, 9 * d + 10), symbols[d]);
        EXPECT_EQ(screen().read_char(2, 9 * d + 11), ' ');
        EXPECT_EQ(fg_at(screen(), 2, 12 + 9 * (d - 1)), 7);
        EXPECT_EQ(fg_at(screen(), 2, 9 * d + 10), 7);
    }
    // 2 x 8 + 6 + 1 + 2 + 7 + 5 = 37. Days without a station count as well, as Bo's 56 hours with
    // no station at all confirm.
    const int hours = 2 * dptest::hours_A + dptest::hours_B + dptest::hours_empty +
                      dptest::hours_caret + dptest::hours_a + dptest::hours_m;
    EXPECT_EQ(row_text(screen(), 2, 75, 4), " " + std::to_string(hours) + " ");
    EXPECT_EQ(fg_at(screen(), 2, 76), 11);
    EXPECT_EQ(model().person_hours[1], hours);
    EXPECT_EQ(model().person_hours[2], 7 * dptest::hours_A);
    EXPECT_EQ(model().total_hours, hours + 7 * dptest::hours_A);
}

TEST_F(GridTest, TotalLine) {
    dptest::add_person(model(), "Ann", "AAAAAAA");
    dptest::add_person(model(), "Ben", "BBBBBBB");
    draw();
    // 7 x (8 + 6) = 98. With two people on rows 2 and 3 the total line falls on row 4.
    const int total = 7 * (dptest::hours_A + dptest::hours_B);
    EXPECT_EQ(row_text(screen(), 4, 1, 19), "           09-09-99");
    EXPECT_EQ(row_text(screen(), 4, 60, 14), "TOTAL HOURS > ");
    EXPECT_EQ(row_text(screen(), 4, 74, 4), " " + std::to_string(total) + " ");
    EXPECT_EQ(fg_at(screen(), 4, 60), 7);
    EXPECT_EQ(fg_at(screen(), 4, 75), 11);
    EXPECT_EQ(bg_at(screen(), 4, 75), 1);
}

TEST_F(GridTest, NoPeopleShowsTotalLineOnRowTwo) {
    // The draw must sum from zero; adding to the stored value would show 99.
    model().total_hours = 99;  // left from an earlier schedule
    draw();
    EXPECT_EQ(row_text(screen(), 2, 60, 17), "TOTAL HOURS >  0 ");
    EXPECT_EQ(model().total_hours, 0);
    EXPECT_EQ(row_text(screen(), 3), std::string(80, ' '));
}

TEST_F(GridTest, LowAndEmptyCodesShowAsEmptyCellWithItsHours) {
    // "@" has index 0, just below the table's first entry, and "_" makes add_person store an empty
    // string. The draw repairs both in the model, not just on screen, so the week adds up to 2 x 1
    // + 5 x 8 = 42.
    dptest::add_person(model(), "Low", "@_AAAAA");
    draw();
    EXPECT_EQ(model().cell_code[1][1], "[");
    EXPECT_EQ(model().cell_code[2][1], "[");
    EXPECT_EQ(row_text(screen(), 2, 12, 7), "  ---  ");
    EXPECT_EQ(row_text(screen(), 2, 21, 7), "  ---  ");
    EXPECT_EQ(model().person_hours[1], 2 * dptest::hours_empty + 5 * dptest::hours_A);
}

TEST_F(GridTest, StationOutsideTheFiveShowsBlankAfterRedraw) {
    dptest::add_person(model(), "Ann", "AAAAAAA", ".......");
    draw();
    // Changed between two draws, so the second one has to replace a "." already on the screen at
    // column 9 x 3 + 10 = 37.
    model::set_cell_station(model(), 3, 1, '/');  // as the editor leaves it
    draw();
    EXPECT_EQ(screen().read_char(2, 37), ' ');
    // 32 is the blank's character code: the redraw drops the "/" from the model as well, while
    // Monday's "." at column 28 stays.
    EXPECT_EQ(model().cell_station[3][1], 32);
    EXPECT_EQ(model().cell_station_shown[3][1], 32);
    EXPECT_EQ(screen().read_char(2, 28), '.');
}

TEST_F(GridTest, FileDateRewrite) {
    struct Case {
        const char* before;
        const char* after;
    };
    // Apart from the MASTER forms, the result is characters 1-2, a dash, characters 4-5 and "-99".
    // Short input leaves the missing pieces out: "1" gives "1--99".
    const Case cases[] = {
        {"MASTER", "MASTER"},   {"Master", "MASTER"}, {"09-09-99", "09-09-99"},
        {"12-31-87", "12-31-99"}, {"12/31/87", "12-31-99"}, {"1", "1--99"}, {"", "--99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        model().file_date = c.before;
        draw();
        EXPECT_EQ(model().file_date, c.after);
        // Nobody is added in this test, so the total line with the date in column 12 stays on row
        // 2 for every case.
        EXPECT_EQ(row_text(screen(), 2, 12, static_cast<int>(std::string_view(c.after).size())), c.after);
    }
}

TEST_F(GridTest, MoreThanTwentyTwoPeopleKeepHeadingAndTotalOnRowTwentyFour) {
    // Rows 2 to 23 hold 22 people, so three are not shown. The total line would be at row 27 by
    // count and is held at 24.
    for (int p = 1; p <= 25; ++p) dptest::add_person(model(), "P" + std::to_string(p), "AAAAAAA");
    draw();
    EXPECT_EQ(row_text(screen(), 1, 1, 79), heading);
    EXPECT_EQ(row_text(screen(), 2, 1, 3), "P1 ");
    EXPECT_EQ(row_text(screen(), 23, 1, 3), "P22");
    EXPECT_EQ(row_text(screen(), 24, 60, 14), "TOTAL HOURS > ");
    EXPECT_EQ(model().total_hours, 25 * 7 * dptest::hours_A);  // everyone counts
    // 25 x 7 x 8 = 1400, which includes the three people without a row.
    EXPECT_EQ(row_text(screen(), 24, 74, 5), " 1400");
    EXPECT_EQ(schedule::total_row(model()), 24);
}

TEST_F(GridTest, OddFileValuesKeepTheRowInPlace) {
    model().shift_text[1] = "8:30-5pm!";  // two characters too long
    model().shift_text[2] = "Off";
    // Gives a five-digit week: 8 + 6 + 5 x 2000 = 10014.
    model().shift_hours[3] = 2000;
    dptest::add_person(model(), "Ann", "ABCCCCC", "*******");
    dptest::add_person(model(), "Ben", "AAAAAAA");
    draw();
    // The long text is cut to 7 columns and "Off" padded to 7, so the stations stay at 19 and 28.
    EXPECT_EQ(row_text(screen(), 2, 12, 18), "8:30-5p* Off    * ");
    EXPECT_EQ(row_text(screen(), 2, 75, 6), " 10014");  // no room for the trailing blank
    // The hours figure fills the row up to column 80; Ben starting at column 1 of the next row
    // shows that it did not spill over.
    EXPECT_EQ(row_text(screen(), 3, 1, 4), "Ben ");
    EXPECT_EQ(row_text(screen(), 4, 60, 14), "TOTAL HOURS > ");
}

TEST_F(GridTest, RefreshRewritesPersonHoursAndTotalOneColumnLeft) {
    dptest::add_person(model(), "Ann", "AAAAAAA");
    dptest::add_person(model(), "Ben", "BBBBBBB");
    draw();
    EXPECT_EQ(row_text(screen(), 4, 73, 5), "  98 ");
    // Set by hand and at odds with Ben's codes: the refresh has to print the stored figures, not
    // sum the cells again.
    model().person_hours[2] = 5;
    model().total_hours = 61;
    schedule::show_person_hours(h.demo, 3, 2);
    EXPECT_FALSE(screen().cursor_visible());  // no cursor flickers over the figures
    // Blanks run to column 80, so the longer figure drawn before leaves no digit behind.
    EXPECT_EQ(row_text(screen(), 3, 75, 6), " 5    ");
    EXPECT_EQ(fg_at(screen(), 3, 76), 11);
    // 98 stood in columns 75 and 76 and 61 now stands in 74 and 75; without the clearing the old 8
    // would remain and read as 618.
    EXPECT_EQ(row_text(screen(), 4, 72, 7), "> 61   ");
    EXPECT_EQ(fg_at(screen(), 4, 73), 11);
    EXPECT_EQ(fg_at(screen(), 4, 77), 7);  // the cleared columns after the figure
    EXPECT_EQ(row_text(screen(), 4, 60, 13), "TOTAL HOURS >");
}

TEST_F(GridTest, FunctionKeyBarThenGridEntry) {
    dptest::add_person(model(), "Ann", "AAAAAAA");
    draw();
    EXPECT_EQ(schedule::show_function_key_bar(h.demo), stage::Scene::grid_loop);
    EXPECT_EQ(row_text(screen(), 25, 1, 79), key_bar);
    for (int col : {1, 40, 79}) {
        EXPECT_EQ(fg_at(screen(), 25, col), 0);
        EXPECT_EQ(bg_at(screen(), 25, col), 3);
    }
    EXPECT_EQ(screen().read_char(25, 80), ' ');
    EXPECT_EQ(bg_at(screen(), 25, 80), 1);
    // Leaves the same colour for text and background, so anything written next must set its own
    // colours first, as placing the editor cursor does.
    EXPECT_EQ(screen().fg(), 1);
    EXPECT_EQ(screen().bg(), 1);
    const auto& ed = h.demo.state.editor;
    // The heading row plus one person.
    EXPECT_EQ(ed.page_last_row, 2);
    EXPECT_EQ(ed.cursor_row, 2);
    EXPECT_EQ(ed.cursor_col, 12);
}

TEST_F(GridTest, SceneSequenceRunsFromTheDrawIntoTheGridLoop) {
    dptest::add_person(model(), "Ann", "AAAAAAA");
    // The run stops on reaching the grid loop, so no key is needed and the cursor is still where
    // the bar scene put it.
    EXPECT_EQ(h.run(stage::Scene::draw_grid, stage::Scene::grid_loop), stage::Scene::grid_loop);
    EXPECT_EQ(row_text(screen(), 1, 1, 4), "NAME");
    EXPECT_EQ(row_text(screen(), 25, 1, 79), schedule::function_key_bar_text);
    EXPECT_EQ(h.demo.state.editor.cursor_row, 2);
}

TEST_F(GridTest, GridEntryTakesTheSavedRowOnceOneWasSaved) {
    auto& ed = h.demo.state.editor;
    // Row 16 is below the only person, yet it is taken as saved. The column comes from neither
    // saved_col nor the old cursor: it goes back to Sunday's shift at 12.
    ed.saved_row = 16;
    ed.saved_col = 73;
    ed.cursor_col = 40;
    ed.restore_cursor = 1;
    draw();
    schedule::show_function_key_bar(h.demo);
    EXPECT_EQ(ed.cursor_row, 16);
    EXPECT_EQ(ed.cursor_col, 12);
}

}  // namespace

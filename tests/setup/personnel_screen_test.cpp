// The personnel changes screen: the list in four columns, the scripted
// Replace of person 1, the redraw with only the new name blinking, the
// closing narration, and the waits of both passes.
#include <gtest/gtest.h>

#include "setup/personnel_screen.h"
#include "stage/narrator.h"
#include "tour_fixture.h"

namespace {

using dptest::bg_at;
using dptest::fg_at;
using dptest::row_text;

const std::string closing_first =
    "You can see the COMPLETE schedule for 21 employees on each";

struct Personnel : dptest::ScreenTest {
    // Runs the screen on a schedule of `people`, keeping every frame.
    stage::Scene run(int people) {
        // prepare() has to come first, as it builds the schedule that the screen lists. A test
        // that changes names beforehand calls it directly instead of using run().
        prepare(people);
        return setup::run_personnel_screen(h.demo);
    }
};

TEST_F(Personnel, TwentyOnePeopleFillSixRowsNumberedOneToTwentyFour) {
    prepare(21);
    // A reference to the live model, so the same variable shows after the run that the full names
    // are still stored and were cut for the display only.
    auto& names = h.demo.state.model.person_name;
    names[8] = "Alexandra Montgomery";  // cut to 16 in the second column
    names[20] = "Bartholomew Fitzgerald";  // cut to 15 in the fourth
    EXPECT_EQ(setup::run_personnel_screen(h.demo), stage::Scene::dispatcher);
    EXPECT_EQ(names[8], "Alexandra Montgomery");
    EXPECT_EQ(names[20], "Bartholomew Fitzgerald");
    const auto& s = h.screen();
    // The table is filled down the columns with six rows each, so row 7 holds persons 2, 8, 14 and
    // 20. The second column gives a name 16 places and the fourth 15.
    EXPECT_EQ(row_text(s, 7, 21, 21), " 8 Alexandra Montgo  ");
    EXPECT_EQ(row_text(s, 7, 61, 20), " 20 Bartholomew Fit ");
    EXPECT_EQ(row_text(s, 2, 27, 26), " PERSONNEL CHANGES SCREEN ");
    EXPECT_EQ(s.read_char(2, 8), 205);
    EXPECT_EQ(s.read_char(2, 72), 205);
    EXPECT_EQ(s.read_char(2, 7), ' ');
    EXPECT_EQ(s.read_char(2, 73), ' ');
    EXPECT_EQ(fg_at(s, 2, 30), 11);
    EXPECT_EQ(row_text(s, 5, 1, 69),
              "  # PERSON          # PERSON              # PERSON           # PERSON");
    EXPECT_EQ(fg_at(s, 5, 3), 10);
    // Row i holds i, 6 + i, 12 + i and 18 + i.
    EXPECT_EQ(row_text(s, 6, 2, 12), " 1 R. Tanner");
    EXPECT_EQ(row_text(s, 6, 21, 12), " 7 Person 7 ");
    EXPECT_EQ(row_text(s, 6, 41, 13), " 13 Person 13");
    EXPECT_EQ(row_text(s, 6, 61, 13), " 19 Person 19");
    EXPECT_EQ(row_text(s, 8, 61, 13), " 21 Person 21");
    for (int row = 9; row <= 11; ++row) {
        // Slots 22 to 24 complete the fourth column: row 9 shows 13 + 9 = 22. Their numbers are
        // printed, but no names.
        EXPECT_EQ(row_text(s, row, 61, 4), " " + std::to_string(13 + row) + " ");
        EXPECT_EQ(row_text(s, row, 65), std::string(16, ' '));
    }
    EXPECT_EQ(row_text(s, 11, 2, 12), " 6 Person 6 ");
    EXPECT_EQ(row_text(s, 12, 1), std::string(80, ' '));
    EXPECT_EQ(row_text(s, 25, 6, 70),
              " FUNCTION KEYS AVAILABLE F1 MENU  F5 PRINT  F6 QUIT  F8 ESC  F10 HELP ");
    EXPECT_EQ(fg_at(s, 25, 6), 0);
    EXPECT_EQ(bg_at(s, 25, 6), 3);
}

TEST_F(Personnel, ReplaceStoresTheShortNameAndBlanksOnlyTheUnusedSlots) {
    run(21);
    model::ScheduleModel want = before;
    want.person_name[1] = "R. Tanner";
    // Six rows of four columns make 24 slots, and the three beyond person 21 are set to a single
    // blank in the model itself. The other fields must equal the model before the run.
    for (int p = 22; p <= 24; ++p) want.person_name[static_cast<std::size_t>(p)] = " ";
    want.prev_screen_id = 2100;
    want.screen_id = 2500;
    EXPECT_EQ(h.demo.state.model, want);
    EXPECT_EQ(h.demo.state.setup.pass_marker, stage::PassMarker::none);
}

TEST_F(Personnel, FirstPassTypesTheExplanationTheNumberAndTheName) {
    run(21);
    // The redraw replaces this stage, so it is read from the first frame in which the typed name
    // is complete. The full "Rose Tanner" is typed, but the model keeps "R. Tanner".
    const auto* f = h.first_frame([](const dptest::Frame& fr) {
        return row_text(fr.screen, 23, 19, 11) == "Rose Tanner";
    });
    ASSERT_NE(f, nullptr);
    const auto& s = f->screen;
    EXPECT_EQ(row_text(s, 13, 10, 62), "This is where your employee information is entered or changed.");
    EXPECT_EQ(row_text(s, 14, 10, 67),
              "You could also use your personnel files as a source of information.");
    EXPECT_EQ(row_text(s, 19, 6, 73),
              "To  [Delete]   [Replace]   [Add]  Personnel press the Enter key to select");
    // Columns 11 and 34 are the first letters of Delete and Add. Replace is left out because the
    // selection bar lies on it.
    for (int col : {11, 34}) EXPECT_EQ(fg_at(s, 19, col), 10) << col;
    // The selection bar covers exactly "Replace".
    EXPECT_EQ(bg_at(s, 19, 21), 1);
    for (int col = 22; col <= 28; ++col) EXPECT_EQ(bg_at(s, 19, col), 7) << col;
    EXPECT_EQ(bg_at(s, 19, 29), 1);
    EXPECT_EQ(row_text(s, 20, 10, 13), std::string("or use (") + '\x1b' + ") (" + '\x1a');
    // The prompt takes 13 columns from column 6, so the name starts in column 19, and underscores
    // fill the rest of the 40 columns.
    EXPECT_EQ(row_text(s, 23, 6, 40), "Type name 1._Rose Tanner________________");
    EXPECT_EQ(fg_at(s, 23, 6), 7);
    EXPECT_EQ(fg_at(s, 23, 11), 15);
    EXPECT_EQ(fg_at(s, 23, 19), 15);
    EXPECT_EQ(row_text(s, 25, 6, 70),
              " PRESS     FUNCTION KEY    F8    TO ESCAPE FROM LAST ENTRY            ");
    EXPECT_EQ(f->tick - t0, 342);

    // The question for the number uses the same place on row 23 as the name prompt, so it can be
    // found only in an earlier frame.
    const auto* asked = h.first_frame([](const dptest::Frame& fr) {
        return row_text(fr.screen, 23, 6, 20) == "Number to replace? 1";
    });
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(h.demo.state.model.screen_id, 2500);
}

TEST_F(Personnel, RedrawBlinksOnlyTheNewNameAndClosesWithTheNarration) {
    run(21);
    // Row 6, column 5 is the first cell of person 1's name. A blink there appears only with the
    // redraw, 20 ticks after the name was complete.
    const auto* redraw = h.first_frame([](const dptest::Frame& fr) { return dptest::blink_at(fr.screen, 6, 5); });
    ASSERT_NE(redraw, nullptr);
    EXPECT_EQ(redraw->tick - t0, 362);
    EXPECT_EQ(h.tick() - t0, 362 + 270);

    const auto& s = h.screen();
    // "R. Tanner" has nine characters, so exactly the cells in columns 5 to 13 may blink; the
    // number before it must not.
    EXPECT_EQ(dptest::blinking_cells(s), dptest::cells_of(6, 5, 9));
    EXPECT_EQ(fg_at(s, 6, 5), 11);
    EXPECT_EQ(row_text(s, 14, 11, 58), closing_first);
    EXPECT_EQ(row_text(s, 14, 69), std::string(11, ' ') + "\xBA");  // the middle box's edge
    // The line begins with a blank, so the colour is read at its first letter in column 12.
    EXPECT_EQ(row_text(s, 16, 11, 57), " screen and page down to more screens for more employees.");
    EXPECT_EQ(fg_at(s, 16, 12), 15);
    EXPECT_EQ(row_text(s, 15, 10, 65), std::string(65, ' '));
}

TEST_F(Personnel, SixtyPeopleShowNothingPastTheTable) {
    // Sixty people give 16 rows, which fits 60 / 4 + 1, as do the 6 rows for 21 people and the
    // single row for none. Row 12 is the seventh, so its fourth column shows 48 + 7 = 55.
    run(60);
    const auto& s = h.screen();
    // r is 16: rows 6 to 21; the fourth column stops at 60 (on row 17,
    // under the boxes), so rows 18 to 21 show nothing there.
    EXPECT_EQ(row_text(s, 12, 61, 13), " 55 Person 55");
    for (int row = 18; row <= 21; ++row) EXPECT_EQ(row_text(s, row, 61), std::string(20, ' ')) << row;
    // Here no slot is blanked in the model, even though the table has 64 places; the new name and
    // the two screen numbers are the only changes.
    model::ScheduleModel want = before;
    want.person_name[1] = "R. Tanner";
    want.prev_screen_id = 2100;
    want.screen_id = 2500;
    EXPECT_EQ(h.demo.state.model, want);
}

TEST_F(Personnel, NobodyToReplaceEndsTheScreenInsteadOfAskingForever) {
    EXPECT_EQ(run(0), stage::Scene::dispatcher);
    // The two narration lines have 62 and 67 characters and take 258 ticks, and the three waits
    // add 60.
    EXPECT_EQ(h.tick() - t0, 318);  // the narration and the three 20-tick waits
    model::ScheduleModel want = before;
    want.person_name[3] = " ";  // one row: slots 3 and 4 are the unused ones
    want.person_name[4] = " ";
    // Both screen numbers differ from those of a completed Replace, because the screen ends before
    // the second pass.
    want.prev_screen_id = 2500;
    want.screen_id = 2571;
    EXPECT_EQ(h.demo.state.model, want);
    EXPECT_EQ(h.demo.state.setup.pass_marker, stage::PassMarker::none);
    EXPECT_TRUE(dptest::blinking_cells(h.screen()).empty());
}

TEST_F(Personnel, EnterAtAPauseCheckAbandonsBeforeTheName) {
    // The first line has 62 characters and is typed over 124 ticks, so tick 100 falls within it,
    // well before the name is stored.
    h.key(100, "\r");  // during the first narration line
    EXPECT_THROW(run(21), stage::Abandon);
    EXPECT_EQ(h.demo.state.model.person_name[1], "Person 1");
}

}  // namespace

// The scheduling scene one step at a time on the headless backend: which
// part the counters choose, what each part types where and how long it
// takes, the keys it feeds the editor, and the grid band it keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/core/cell.h"
#include "headless.h"
#include "schedule/grid_band.h"
#include "schedule/scene_texts.h"
#include "schedule/scheduling_scene.h"
#include "stage/narrator.h"

namespace {

using dptest::bg_at;
using dptest::blink_at;
using dptest::fg_at;
using dptest::row_text;
using stage::Scene;

// A test plants the script counters, runs one step of the scene and then reads the returned scene,
// the counters, the screen and the clock. Nothing is mocked between these: the expectations hold
// the real text tables against the real screen cells.
class SchedulingScene : public ::testing::Test {
protected:
    void SetUp() override { h.start(); }

    // Plants the four values that steer the dispatch directly, so a case needs no run through the
    // earlier parts. cell_part 0 stands for the shift half of a grid cell and 1 for the station
    // half. The cursor is the same in every case, which lets the correction checks expect row 16,
    // column 19.
    void set(int phase, int step, int master_line, int cell_part = 0) {
        auto& s = h.demo.state;
        s.scene.script_phase = static_cast<std::int16_t>(phase);
        s.scene.script_step = static_cast<std::int16_t>(step);
        s.scene.master_line = static_cast<std::int16_t>(master_line);
        s.editor.cell_part = static_cast<std::int16_t>(cell_part);
        s.editor.cursor_row = 16;  // person 15's Sunday station
        s.editor.cursor_col = 19;
    }
    // Runs a single part and returns the scene that part asks for next; the returned scene itself
    // is not run here, so the screen still shows what the part left behind.
    Scene step() { return schedule::run_scene_step(h.demo); }
    // SPACEBAR at `suspend` and again at `resume`, with every frame kept.
    void press_spacebar(std::int64_t suspend, std::int64_t resume) {
        // Frames have to be kept from before the step runs, because suspended_frame() searches
        // them afterwards. The keys are queued with their ticks up front and are noticed only when
        // the part reaches a pause check.
        h.keep_frames();
        h.key(suspend, " ");
        h.key(resume, " ");
    }
    // The first frame that shows the resume prompt on row 25.
    const dptest::Frame* suspended_frame() const {
        // Compares columns 1 to 79 and so ignores column 80. The result is null when no kept frame
        // shows the prompt, so callers assert on it before they read the frame.
        return h.first_frame([](const dptest::Frame& f) {
            return row_text(f.screen, 25, 1, 79) == stage::resume_prompt;
        });
    }
    const console::Screen& screen() const { return h.screen(); }
    stage::SceneState& scene() { return h.demo.state.scene; }
    // Fills columns col..col+len-1 of a row with ch in colour attr.
    void fill(int row, int col, int len, char ch, std::uint8_t attr = 0x4E) {
        // Writes cells straight to the screen without costing ticks, so the exact tick totals stay
        // valid after a fill. The default attribute 0x4E is yellow on red, unlike the white on
        // cyan of the panels, so a cell that a panel missed stands out.
        for (int c = col; c < col + len; ++c)
            h.con.screen().put_cell(row, c, console::Cell{static_cast<std::uint8_t>(ch), attr});
    }

    dptest::HeadlessDemo h;
};

// A full block of the narration panels' body and shadow.
const std::string block(1, static_cast<char>(219));

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// Typing costs two ticks a character: the 115 characters of the scheduling sentence take 230
// ticks, and an empty line takes none.
int ticks_of(std::string_view text) { return 2 * static_cast<int>(text.size()); }

// The dispatch rules in order, each seen by the part that runs.
TEST_F(SchedulingScene, CountersChooseThePartThatRuns) {
    // One row plants the counters on its first line and names what must follow: the next scene,
    // the three counters afterwards, the key left for the editor (empty for none) and one piece of
    // screen text.
    struct Case {
        const char* name;
        int phase, step, master_line, cell_part;
        Scene next;
        int phase_after, step_after, master_after;
        std::string pending;  // key fed to the editor
        int row, col;         // where the part's last text stands
        std::string text;
        bool before_window = false;  // read from the last frame, under the analysis window
    };
    // shift_pair is indexed from 0, while intro_lines and master_lines are used from 1, so index 1
    // here and index 2 below both mean the second line of a pair.
    const std::string shift2(schedule::shift_pair[1]);
    const std::string intro2(schedule::intro_lines[2]);
    const std::string m6(schedule::master_lines[6]);
    const std::string m26(schedule::master_lines[26]);
    const std::vector<Case> cases = {
        {"rule 1 wins over every other counter", 65, 0, 24, 0, Scene::dispatcher, 65, 0, 24, "", 21, 11,
         "a quick look"},
        {"rule 2: shift introduction then a key", 70, 0, 0, 0, Scene::grid_loop, 71, 1, 0, "[", 13, 10, shift2},
        {"rule 2 needs a step below 14", 70, 14, 0, 0, Scene::contact_screen, 70, 14, 0, "", 13, 10, blanks(10)},
        {"rule 3: a shift key", 75, 5, 0, 0, Scene::grid_loop, 76, 6, 0, "[", 12, 10, blanks(10)},
        {"rule 3: a station key", 76, 6, 0, 1, Scene::grid_loop, 77, 7, 0, "/", 12, 10, blanks(10)},
        {"rule 3 comes before the master narration", 90, 10, 0, 0, Scene::grid_loop, 91, 11, 0, "[", 20, 8,
         blanks(10)},
        {"rule 4: analysis introduction", 84, 14, 0, 0, Scene::grid_loop, 85, 14, 0, "", 13, 6, intro2, true},
        {"rule 5: analysis explanation", 85, 14, 0, 0, Scene::load_schedule, 86, 14, 0, "", 20, 6, blanks(10)},
        {"rule 6: master narration", 86, 14, 0, 0, Scene::grid_loop, 87, 14, 6, "", 21, 8, m6},
        {"rule 7: a correction key", 90, 15, 24, 1, Scene::grid_loop, 91, 16, 24, ".", 20, 8, blanks(10)},
        {"rule 7 ends at step 19", 93, 19, 24, 1, Scene::grid_loop, 94, 20, 24, ".", 20, 8, blanks(10)},
        {"rule 8: the last master lines", 94, 20, 24, 0, Scene::contact_screen, 94, 20, 26, "", 21, 8, m26},
        {"no rule: phases of the tour", 67, 0, 0, 0, Scene::contact_screen, 67, 0, 0, "", 20, 11, blanks(10)},
        {"no rule: a step beyond the keys", 80, 14, 0, 0, Scene::contact_screen, 80, 14, 0, "", 12, 10,
         blanks(10)},
    };
    // Needed for the introduction row, whose text is covered by the analysis window before the
    // step returns and can be read only from a kept frame.
    h.keep_frames();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.start();
        // Drops the frames of the previous case, so that back() below can only be a frame of this
        // one.
        h.frames.clear();
        set(c.phase, c.step, c.master_line, c.cell_part);
        EXPECT_EQ(step(), c.next);
        // Keeps back() from being called on an empty list, which would be undefined. A failed
        // ASSERT also ends the whole loop, not just this case.
        ASSERT_FALSE(c.before_window && h.frames.empty());
        const auto& shown = c.before_window ? h.frames.back().screen : screen();
        EXPECT_EQ(scene().script_phase, c.phase_after);
        EXPECT_EQ(scene().script_step, c.step_after);
        EXPECT_EQ(scene().master_line, c.master_after);
        EXPECT_EQ(h.demo.state.editor.pending_key, c.pending);
        EXPECT_EQ(row_text(shown, c.row, c.col, static_cast<int>(c.text.size())), c.text);
    }
}

TEST_F(SchedulingScene, ExplanationLoadsTheMasterScheduleOnAClearedScreen) {
    h.keep_frames();
    set(85, 14, 0);
    fill(5, 1, 80, 'X');
    fill(21, 1, 80, 'X');
    ASSERT_EQ(step(), Scene::load_schedule);
    // Before the clear: the fifth pair, line 9 over the empty line 10.
    ASSERT_FALSE(h.frames.empty());
    const auto& last = h.frames.back().screen;
    // Reading from column 5 takes in the blank before the text, so the line itself starts in
    // column 6.
    EXPECT_EQ(row_text(last, 20, 5, 62), " " + std::string(schedule::explain_lines[9]));
    // The panel body runs from column 4 to 78: one block, 73 blanks and one more block make the 75
    // columns read.
    EXPECT_EQ(row_text(last, 21, 4, 75), block + blanks(73) + block);
    EXPECT_EQ(fg_at(last, 20, 6), 15);
    EXPECT_EQ(bg_at(last, 20, 6), 3);
    EXPECT_EQ(scene().explain_line, 10);
    // The name and the mode are already in the model when load_schedule is returned, and the
    // screen is already clear.
    EXPECT_EQ(h.demo.state.model.file_date, "MASTER");
    EXPECT_EQ(h.demo.state.model.master_mode, 1);
    EXPECT_EQ(row_text(screen(), 5), blanks(80));
    int typed = 0;
    for (auto line : schedule::explain_lines) typed += ticks_of(line);
    // The waits are 40 ticks for each of the five pairs and 40 more at the end, 240 in all on top
    // of the typing.
    EXPECT_EQ(h.tick(), typed + 5 * 40 + 40);
}

TEST_F(SchedulingScene, IntroductionTypesBothLinesOverBlankedRows) {
    h.keep_frames();
    set(84, 14, 0);
    fill(12, 1, 80, 'X');
    fill(13, 1, 80, 'X');
    ASSERT_EQ(step(), Scene::grid_loop);
    EXPECT_EQ(scene().intro_line, 2);
    // The last frame before the analysis window covers the rows.
    ASSERT_FALSE(h.frames.empty());
    const auto& shown = h.frames.back().screen;
    // The panel starts in column 2, so the filler in column 1 must survive beside the three
    // blocks.
    EXPECT_EQ(row_text(shown, 12, 1, 4), "X" + block + block + block);
    // The 70 columns between the edges hold 67 characters and 3 blanks here, and a blank, 68
    // characters and a blank on row 13. Typing them takes 134 + 136 ticks, and the 2 extra ticks
    // below bring the step to 272.
    EXPECT_EQ(row_text(shown, 12, 5, 70), std::string(schedule::intro_lines[1]) + blanks(3));
    EXPECT_EQ(row_text(shown, 12, 75, 1), block);
    EXPECT_EQ(row_text(shown, 13, 5, 70), " " + std::string(schedule::intro_lines[2]) + blanks(1));
    EXPECT_EQ(fg_at(shown, 12, 5), 15);
    EXPECT_EQ(bg_at(shown, 12, 5), 3);
    EXPECT_EQ(h.tick(), ticks_of(schedule::intro_lines[1]) + ticks_of(schedule::intro_lines[2]) + 2);
}

TEST_F(SchedulingScene, SchedulingSentenceBreaksOntoRow21AtItsFiftyEighthCharacter) {
    set(65, 0, 0);
    ASSERT_EQ(step(), Scene::dispatcher);
    const std::string_view s = schedule::scheduling_sentence;
    // Index 57 is the first character of the second row. The first 57 fill columns 11 to 67 and
    // leave the trailing block in column 68; the other 58 fill columns 11 to 68 of row 21, with
    // the block in column 69.
    EXPECT_EQ(row_text(screen(), 20, 11, 58), std::string(s.substr(0, 57)) + block);
    EXPECT_EQ(row_text(screen(), 20, 11, 57), "This is where you do all your scheduling, but let's take ");
    EXPECT_EQ(row_text(screen(), 21, 11, 59), std::string(s.substr(57)) + block);
    EXPECT_EQ(row_text(screen(), 21, 10, 1), block);
    EXPECT_EQ(fg_at(screen(), 21, 11), 15);
    EXPECT_EQ(bg_at(screen(), 21, 11), 3);
    // This is exactly 2 * 115, so the part adds no wait of its own after the sentence.
    EXPECT_EQ(h.tick(), 230);
}

TEST_F(SchedulingScene, SpacebarSuspendsTheSchedulingSentenceInItsMiddle) {
    press_spacebar(21, 500);  // taken at the pause check before the 11th character
    set(65, 0, 0);
    ASSERT_EQ(step(), Scene::dispatcher);
    const auto* held = suspended_frame();
    ASSERT_NE(held, nullptr);
    // The key arrives at tick 21 and is noticed at 22, after eleven two-tick waits but with only
    // ten characters on the screen. The eleventh is typed on resuming.
    EXPECT_EQ(held->tick, 22);
    EXPECT_EQ(row_text(held->screen, 20, 11, 11), "This is wh" + block);
    EXPECT_EQ(row_text(screen(), 21, 11, 58), schedule::scheduling_sentence.substr(57));
    // Once the scene runs on, the suspend hint must be back in the place of the resume prompt.
    EXPECT_EQ(row_text(screen(), 25, 1, 79), stage::suspend_hint);
    // The clock jumps to the resume key at 500, and the 104 characters still to wait for take 208
    // ticks, so the step ends at 708.
    EXPECT_EQ(h.tick(), 500 + 2 * (115 - 11));
}

TEST_F(SchedulingScene, SpacebarDuringTheShiftPairWaitsForThePointers) {
    // The key comes at tick 5, long before the pair is finished. Unlike the scheduling sentence,
    // the shift pair is typed to its end before the key is taken.
    press_spacebar(5, 1000);
    set(70, 0, 0);
    ASSERT_EQ(step(), Scene::grid_loop);
    const auto* held = suspended_frame();
    ASSERT_NE(held, nullptr);
    // The two lines have 58 and 60 characters and take 116 + 120 = 236 ticks. The suspension
    // therefore starts at tick 246, after the 10-tick wait, with both lines and the pointer in
    // place.
    const int typed = ticks_of(schedule::shift_pair[0]) + ticks_of(schedule::shift_pair[1]);
    EXPECT_EQ(held->tick, typed + 10);
    EXPECT_EQ(row_text(held->screen, 12, 10, 58), schedule::shift_pair[0]);
    EXPECT_EQ(row_text(held->screen, 13, 10, 60), schedule::shift_pair[1]);
    EXPECT_EQ(row_text(held->screen, 2, 75, 1), ">");
}

TEST_F(SchedulingScene, ShiftIntroductionPointsAtTheHoursInBlinkingGreen) {
    set(70, 0, 0);
    ASSERT_EQ(step(), Scene::grid_loop);
    // One pointer stands at the top of the grid and one at the bottom, in slightly different
    // columns. Colour 10 is bright green, and the background must remain the grid's blue.
    for (auto [row, col] : {std::pair{2, 75}, std::pair{24, 73}}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(row_text(screen(), row, col, 1), ">");
        EXPECT_EQ(fg_at(screen(), row, col), 10);
        EXPECT_TRUE(blink_at(screen(), row, col));
        EXPECT_EQ(bg_at(screen(), row, col), 1);
    }
    EXPECT_EQ(row_text(screen(), 12, 10, 58), schedule::shift_pair[0]);
    // The first key follows on person 1's Sunday, typed in bright white.
    EXPECT_EQ(h.demo.state.editor.pending_key, "[");
    EXPECT_EQ(screen().fg(), 15);
    EXPECT_EQ(screen().bg(), 1);
    // Person p is on row p + 1, so person 1 is on row 2 and person 15 on row 16. Column 12 is the
    // Sunday shift and column 19 the Sunday station.
    EXPECT_EQ(screen().raw_row(), 2);
    EXPECT_EQ(screen().raw_col(), 12);
    EXPECT_TRUE(screen().cursor_visible());
    const int typed = ticks_of(schedule::shift_pair[0]) + ticks_of(schedule::shift_pair[1]);
    // One 10-tick wait follows the pair and the second belongs to the shift key, as in the key
    // steps without narration.
    EXPECT_EQ(h.tick(), typed + 10 + 10);
}

TEST_F(SchedulingScene, KeyStepsFeedTheEmptyCellOrTheCorrection) {
    struct Case {
        int phase, step, master_line, cell_part;
        std::string key;
        int ticks;
    };
    const std::vector<Case> cases = {
        {72, 2, 0, 0, "[", 10}, {73, 3, 0, 1, "/", 0},  {83, 13, 0, 1, "/", 0},
        {88, 14, 24, 0, "m", 10}, {89, 15, 24, 1, ".", 0}, {93, 19, 24, 1, ".", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " at step " + std::to_string(c.step));
        h.start();
        set(c.phase, c.step, c.master_line, c.cell_part);
        // Leaves a colour and a hidden cursor that no key step would choose, so the checks below
        // can tell what the step set from what it merely found.
        h.con.color(0, 3);
        h.con.locate(5, 5, false);
        const auto start = h.tick();
        ASSERT_EQ(step(), Scene::grid_loop);
        EXPECT_EQ(h.demo.state.editor.pending_key, c.key);
        EXPECT_EQ(scene().script_step, c.step + 1);
        EXPECT_EQ(scene().script_phase, c.phase + 1);
        EXPECT_EQ(h.tick() - start, c.ticks);
        if (c.cell_part == 1) {
            // A station key prints in bright white on the grid's background.
            EXPECT_EQ(screen().fg(), 15);
            EXPECT_EQ(screen().bg(), 1);
        }
        if (c.cell_part == 1 && c.master_line == 24) {
            // A correction puts the cursor on the station symbol itself.
            EXPECT_EQ(screen().raw_row(), 16);
            EXPECT_EQ(screen().raw_col(), 19);
            EXPECT_TRUE(screen().cursor_visible());
        } else {
            // Other keys do not move the cursor, so it is still on the row planted above. The
            // first correction with "m" is among them, since only a station correction places the
            // cursor.
            EXPECT_EQ(screen().raw_row(), 5);
        }
    }
}

TEST_F(SchedulingScene, DepartmentPairOnlyBeforeTheFirstStationKey) {
    struct Case {
        int phase, step, master_line, cell_part;
        bool narrated;
    };
    // The pair depends on phase, cell part and master line together. Each of the three rows after
    // the first differs from it in a way that must keep the pair away while the key step still
    // counts.
    const std::vector<Case> cases = {
        {71, 1, 0, 1, true},    // person 1's Sunday station
        {71, 1, 0, 0, false},   // a shift key at the same phase
        {73, 3, 0, 1, false},   // a later station key
        {71, 14, 24, 1, false}, // phase G again among the corrections
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.phase) + "/" + std::to_string(c.step) + "/" +
                     std::to_string(c.cell_part));
        h.start();
        set(c.phase, c.step, c.master_line, c.cell_part);
        fill(12, 1, 80, 'X');
        fill(13, 1, 80, 'X');
        const auto start = h.tick();
        ASSERT_EQ(step(), Scene::grid_loop);
        const std::string d1(schedule::department_pair[0]), d2(schedule::department_pair[1]);
        if (c.narrated) {
            // The pair overwrites columns 10 to 77 only, so the filler in columns 9 and 78 must
            // remain. The lines have 61 and 58 characters and are padded to the same 68 columns.
            EXPECT_EQ(row_text(screen(), 12, 9, 70), "X" + d1 + blanks(68 - 61) + "X");
            EXPECT_EQ(row_text(screen(), 13, 9, 70), "X" + d2 + blanks(68 - 58) + "X");
            EXPECT_EQ(fg_at(screen(), 12, 10), 15);
            EXPECT_EQ(bg_at(screen(), 12, 77), 3);
            // The cursor goes to person 1's station on row 2, although set() left the editor on
            // row 16.
            EXPECT_EQ(screen().raw_row(), 2);
            EXPECT_EQ(screen().raw_col(), 19);
            EXPECT_TRUE(screen().cursor_visible());
            // Typing takes 122 + 116 ticks and the waits 20, together 258.
            EXPECT_EQ(h.tick() - start, ticks_of(d1) + ticks_of(d2) + 20);
        } else {
            EXPECT_EQ(row_text(screen(), 12), std::string(80, 'X'));
        }
        EXPECT_EQ(scene().script_step, c.step + 1);
    }
}

// Master narration from each group's start to the line that leaves the grid.
TEST_F(SchedulingScene, MasterNarrationGroupsEndWhereTheScriptLeavesTheGrid) {
    struct Case {
        int phase, step, from;
        Scene next;
        int to, phase_after, step_after;
        std::int16_t master_mode;
        std::string file_date;
    };
    const std::vector<Case> cases = {
        {86, 14, 0, Scene::grid_loop, 6, 87, 14, 0, ""},                  // recording analysis
        {87, 14, 6, Scene::load_schedule, 14, 87, 14, 2, "09-09-99"},     // reload the week
        {87, 14, 14, Scene::grid_loop, 16, 88, 14, 0, ""},                // comparing analysis
        {88, 14, 16, Scene::grid_loop, 24, 89, 15, 0, ""},                // restore, then "m"
        {94, 20, 24, Scene::contact_screen, 26, 94, 20, 0, ""},          // closing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from master line " + std::to_string(c.from));
        h.start();
        set(c.phase, c.step, c.from);
        const auto start = h.tick();
        ASSERT_EQ(step(), c.next);
        EXPECT_EQ(scene().master_line, c.to);
        EXPECT_EQ(scene().script_phase, c.phase_after);
        EXPECT_EQ(scene().script_step, c.step_after);
        EXPECT_EQ(h.demo.state.model.master_mode, c.master_mode);
        EXPECT_EQ(h.demo.state.model.file_date, c.file_date);
        // The odd line of a pair stands on row 20 and the even one on row 21, so the last pair
        // typed is c.to - 1 and c.to.
        EXPECT_EQ(row_text(screen(), 20, 8, static_cast<int>(schedule::master_lines[c.to - 1].size())),
                  schedule::master_lines[c.to - 1]);
        // Padded to 70 columns so that the rest of a longer line from an earlier pair would show
        // up.
        EXPECT_EQ(row_text(screen(), 21, 8, 70),
                  std::string(schedule::master_lines[c.to]) +
                      blanks(70 - static_cast<int>(schedule::master_lines[c.to].size())));
        int expected = 0;
        for (int n = c.from + 1; n <= c.to; ++n) expected += ticks_of(schedule::master_lines[n]);
        // Each pair ends in a 10-tick wait. From 6 to 14 there are four pairs, which makes 10 * 8
        // / 2 = 40 ticks; the groups have an even number of lines, so the division is exact.
        expected += 10 * (c.to - c.from) / 2;
        if (c.to == 24) expected += 2 + 10;  // the restore's wait, then the shift key's
        if (c.to == 26) expected += 40;
        EXPECT_EQ(h.tick() - start, expected);
    }
}

TEST_F(SchedulingScene, EmptyMasterLinesBlankThePanelRowsAndCostTheirWaits) {
    h.keep_frames();
    set(88, 14, 16);
    // The filler proves that a pair with nothing to type still blanks its rows.
    for (int row = 20; row <= 22; ++row) fill(row, 1, 80, 'X');
    ASSERT_EQ(step(), Scene::grid_loop);
    // The checks below index frames 0 to 2, so fewer frames must end the test here.
    ASSERT_GE(h.frames.size(), 3u);
    // Lines 17 to 20: two pairs, each nothing but its 10-tick wait.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& f = h.frames[i];
        EXPECT_EQ(f.tick, static_cast<std::int64_t>(10 * i));
        for (int row = 20; row <= 22; ++row)
            EXPECT_EQ(row_text(f.screen, row, 4, 75), block + blanks(73) + block);
    }
    EXPECT_EQ(h.frames[2].tick, 20);  // the first character of line 21
}

TEST_F(SchedulingScene, GridBandIsSavedAtLine15AndRestoredAtLine24) {
    // The reloaded week on rows 10 to 17, with person 15 to correct.
    h.keep_frames();
    // cell_code is indexed by day and then by person. Day 1 is Sunday, so this is the shift that
    // the correction replaces with "m".
    h.demo.state.model.person_count = 22;
    h.demo.state.model.cell_code[1][15] = "[";
    // Each row gets its own letter, 'k' on row 10 up to 'r' on row 17, so a row restored to the
    // wrong place would be noticed.
    for (int row = 10; row <= 17; ++row) fill(row, 1, 80, static_cast<char>('a' + row), 0x17);
    set(87, 14, 14);
    ASSERT_EQ(step(), Scene::grid_loop);
    // Eight rows of 79 columns make 632 cells. Column 80 is not part of the band.
    ASSERT_EQ(scene().band.size(), 632u);
    EXPECT_EQ(scene().band.front(), console::cell_word({'k', 0x17}));
    EXPECT_EQ(scene().band.back(), console::cell_word({'r', 0x17}));

    // The comparing analysis window covers the band, column 80 included.
    for (int row = 10; row <= 17; ++row) fill(row, 1, 80, '#', 0x30);
    // Moves the editor away from person 15 and onto the station part, so the correction has to
    // find its own cell instead of relying on where the cursor was left.
    h.demo.state.editor.cursor_row = 7;
    h.demo.state.editor.cursor_col = 66;
    h.demo.state.editor.cell_part = 1;
    // Continues from the counters the first step left, so the band has to survive between two
    // steps.
    ASSERT_EQ(step(), Scene::grid_loop);
    EXPECT_EQ(scene().master_line, 24);
    ASSERT_FALSE(h.frames.empty());
    for (int row = 10; row <= 17; ++row) {  // as presented before the correction
        SCOPED_TRACE(row);
        const auto& restored = h.frames.back().screen;
        EXPECT_EQ(row_text(restored, row, 1, 79), std::string(79, static_cast<char>('a' + row)));
        EXPECT_EQ(bg_at(restored, row, 79), 1);
        // Column 80 was never saved, so the restore leaves the filler standing there.
        EXPECT_EQ(row_text(restored, row, 80, 1), "#");
    }
    // The band is used up by the restore; a second restore would find nothing saved.
    EXPECT_TRUE(scene().band.empty());
    // The first correction: "m" on person 15's Sunday shift, keyed with the
    // cursor placed on it; the editor then moves onto the station part.
    ASSERT_FALSE(h.frames.empty());
    const auto& before_key = h.frames.back().screen;
    EXPECT_EQ(before_key.raw_row(), 16);
    EXPECT_EQ(before_key.raw_col(), 12);
    EXPECT_TRUE(before_key.cursor_visible());
    EXPECT_EQ(before_key.fg(), 15);
    EXPECT_EQ(before_key.bg(), 1);
    EXPECT_EQ(h.demo.state.editor.pending_key, "m");
    EXPECT_EQ(h.demo.state.model.cell_code[1][15], "m");
    EXPECT_EQ(h.demo.state.editor.cursor_row, 16);
    EXPECT_EQ(h.demo.state.editor.cursor_col, 19);
    EXPECT_EQ(h.demo.state.editor.cell_part, 1);
}

TEST_F(SchedulingScene, RestoringWithoutASavedBandLeavesTheScreen) {
    fill(12, 1, 80, '#', 0x30);
    // A copy, because screen() returns a reference to the live screen and would otherwise be
    // compared with itself.
    const console::Screen before = screen();
    schedule::restore_grid_band(h.demo);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(h.tick(), 2);
}

TEST_F(SchedulingScene, EnterAtAPauseCheckAbandonsTheStep) {
    // Queued for tick 0, so the first pause check of the narration finds it.
    h.key(0, "\r");
    set(86, 14, 0);
    EXPECT_THROW(step(), stage::Abandon);
    // The counters move only after the narration they count, so an abandoned step leaves them as
    // they were.
    EXPECT_EQ(scene().master_line, 0);
    EXPECT_EQ(scene().script_phase, 86);
}

}  // namespace

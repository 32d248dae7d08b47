// Start-up's reset, the contact screen and the run-again prompt.
#include <gtest/gtest.h>

#include <string>

#include "headless.h"
#include "opening_closing/closing.h"
#include "opening_closing/maker_texts.h"
#include "app/scene_sequence.h"
#include "opening_closing/startup.h"

namespace {

using dptest::HeadlessDemo;
using dptest::row_text;
using stage::Scene;

// Dirties fields in every major part of one demo's state, runs start-up on it, then compares the
// whole state with a second demo that was only started. The comparison works only while start()
// leaves the same state as run_startup does.
TEST(Startup, RestartDiscardsTheWholePreviousRun) {
    HeadlessDemo fresh;
    fresh.start();
    HeadlessDemo h;
    h.start();
    auto& s = h.demo.state;
    s.model.person_count = 12;
    s.model.person_name[3] = "Somebody";
    s.model.master_mode = 2;
    s.model.master_pm[1][5] = 4;
    s.model.code_in_use[1] = "A";
    s.model.file_date = "MASTER";
    s.editor.restore_cursor = 1;
    s.editor.saved_row = 16;
    s.scene.script_phase = 90;
    s.scene.master_line = 24;
    s.scene.band.assign(633, 7);
    s.setup.pass_marker = stage::PassMarker::done;
    s.setup.menu_visits = 5;
    s.setup.message_done = 1;
    s.pause_key = "x";
    h.con.view_print(10, 23);
    h.con.view_print_reset();
    EXPECT_EQ(opening_closing::run_startup(h.demo), Scene::opening);
    EXPECT_TRUE(h.demo.state == fresh.demo.state);
    // Each code letter is the character at its index plus 64: 27 gives 91, "[", and 58 gives 122,
    // "z". Entry 59 lies past the last letter and must be empty.
    EXPECT_EQ(h.demo.state.model.code_letter[27], "[");
    EXPECT_EQ(h.demo.state.model.code_letter[58], "z");
    EXPECT_EQ(h.demo.state.model.code_letter[59], "");
    EXPECT_EQ(h.demo.state.scene.script_phase, 65);
    EXPECT_EQ(h.demo.state.model.screen_id, 1700);
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            // ASSERT rather than EXPECT stops at the first wrong cell, so a failed clear doesn't
            // report up to 2000 of them.
            ASSERT_EQ(h.screen().read_char(r, c), ' ');
            ASSERT_EQ(dptest::bg_at(h.screen(), r, c), 1);
        }
}

// Text is put on rows 3 and 25 beforehand to show how far the clearing reaches: row 3 survives
// above the window, while row 25 is blanked although it lies below the window's last row, 23.
TEST(ContactScreen, FrameLinesClicksAndTiming) {
    HeadlessDemo h;
    h.start();
    h.con.locate(3, 1);
    h.con.print("kept above the window");
    h.con.locate(25, 1);
    h.con.print("status line the window's clearing blanks");
    EXPECT_EQ(opening_closing::run_contact_screen(h.demo), Scene::run_again);
    const auto& s = h.screen();
    EXPECT_EQ(h.tick(), 750);
    EXPECT_EQ(row_text(s, 3, 1, 21), "kept above the window");
    EXPECT_EQ(row_text(s, 24, 1), std::string(80, ' '));
    EXPECT_EQ(dptest::bg_at(s, 24, 1), 1);
    EXPECT_EQ(row_text(s, 25, 1), std::string(80, ' '));
    EXPECT_EQ(dptest::bg_at(s, 25, 1), 3);
    struct Corner { int row, col, code; };
    for (auto [row, col, code] : {Corner{10, 2, 201}, Corner{10, 79, 187}, Corner{23, 2, 200},
                                  Corner{23, 79, 188}, Corner{10, 40, 205}, Corner{23, 40, 205},
                                  Corner{15, 2, 186}, Corner{15, 79, 186}}) {
        EXPECT_EQ(s.read_char(row, col), code) << row << "," << col;
        EXPECT_EQ(dptest::fg_at(s, row, col), 0);
        EXPECT_EQ(dptest::bg_at(s, row, col), 3);
    }
    for (int k = 1; k <= 7; ++k) {
        // Line k sits on row 11 + k but at index k - 1, so the seven lines fill rows 12 to 18 and
        // the cursor ends on row 19.
        auto line = opening_closing::closing_lines[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(row_text(s, 11 + k, 10, static_cast<int>(line.size())), line);
    }
    // Row 15 holds closing_lines[3], and column 41 is offset 31 in it, since the lines start at
    // column 10.
    EXPECT_EQ(row_text(s, 15, 41, 10), "Rosterwell");
    std::size_t non_blanks = 0;
    for (auto line : opening_closing::closing_lines)
        for (char c : line) non_blanks += c != ' ';
    // One sound for each character that isn't a space; the exact count also fails if anything else
    // on this screen makes a sound.
    EXPECT_EQ(h.backend.sounds().size(), non_blanks);
    EXPECT_EQ(s.view_top(), 10);
    EXPECT_EQ(s.view_bottom(), 23);
    // The cursor waits under the last line, visible, in its thin shape 1 to 0.
    EXPECT_EQ(h.con.csrlin(), 19);
    EXPECT_EQ(h.con.pos(), 10);
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.shape_start(), 1);
    EXPECT_EQ(s.shape_end(), 0);
}

// The key pressed at tick 10 must stay queued until the screen finishes at tick 750. The prompt
// then takes it as a quit key at once, so the clock still reads 750.
TEST(ContactScreen, NoPauseCheckSpacebarIsTakenByThePrompt) {
    HeadlessDemo h;
    h.start();
    h.key(10, " ");
    EXPECT_EQ(h.run(Scene::contact_screen), Scene::quit);
    EXPECT_EQ(h.tick(), 750);
    EXPECT_EQ(row_text(h.screen(), 21, 25, 35), opening_closing::run_again_text);
}

TEST(RunAgainPrompt, RestartKeysAndQuitKeys) {
    struct Case { std::string key; Scene next; };
    // The function key needs the explicit length 2, because a string built from the bare literal
    // would end at its leading zero byte.
    const Case cases[] = {
        {"R", Scene::startup}, {"r", Scene::startup}, {"\r", Scene::startup},
        {"q", Scene::quit}, {"Q", Scene::quit}, {" ", Scene::quit}, {std::string("\0;", 2), Scene::quit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        HeadlessDemo h;
        h.start();
        // Sets the same window that the contact screen leaves behind, so the prompt can be tested
        // without running that screen first.
        h.con.view_print(10, 23);
        h.key(5, c.key);
        EXPECT_EQ(opening_closing::run_again_prompt(h.demo), c.next);
        const auto& s = h.screen();
        EXPECT_EQ(row_text(s, 21, 25, 35), opening_closing::run_again_text);
        EXPECT_EQ(row_text(s, 25, 6, 70), opening_closing::maker_notice);
        EXPECT_EQ(dptest::fg_at(s, 25, 6), 0);
        EXPECT_EQ(dptest::bg_at(s, 25, 6), 3);
        // The prompt's 35 characters start at column 25, so column 58 is its second to last. The
        // cursor rests on this R, the answer that Enter also gives.
        EXPECT_EQ(s.read_char(21, 58), 'R');
        if (c.next == Scene::quit) {  // the screen is left as it is
            EXPECT_EQ(h.con.csrlin(), 21);
            EXPECT_EQ(h.con.pos(), 58);
        }
        EXPECT_TRUE(s.cursor_visible());
        EXPECT_EQ(s.shape_start(), 6);
        EXPECT_EQ(s.shape_end(), 8);
        // Restarting gives back the full 25 rows, while quitting leaves the window at rows 10 to
        // 23.
        EXPECT_EQ(s.view_top(), c.next == Scene::startup ? 1 : 10);
        EXPECT_EQ(s.view_bottom(), c.next == Scene::startup ? 25 : 23);
    }
}

}  // namespace

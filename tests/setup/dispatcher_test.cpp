// The screen dispatcher and the changes menu: the five visits of the tour,
// the highlight and echo, the scripted key list and its out-of-bounds path,
// the pause checks and the return to the grid.
#include <gtest/gtest.h>

#include "headless.h"
#include "setup/dispatcher.h"
#include "setup/menu.h"
#include "setup/message_screen.h"
#include "setup/personnel_screen.h"
#include "setup/shifts_screen.h"
#include "setup/station_screen.h"
#include "stage/narrator.h"
#include "tour_fixture.h"

namespace {

using dptest::bg_at;
using dptest::fg_at;
using dptest::row_text;
using stage::Scene;

// Row of the highlighted item, or 0 when no item row has the white bar.
int highlighted_row(const console::Screen& s) {
    int found = 0;
    // A second bar turns the result into -1, and further bars keep it there. Comparing the result
    // with an item's row thus also proves that no other item is highlighted.
    for (int row = 7; row <= 11; ++row)
        if (bg_at(s, row, 35) == 7) found = found == 0 ? row : -1;
    return found;
}

TEST(Dispatcher, FiveVisitsHighlightEchoAndOpenTheTourInOrder) {
    struct Visit {
        char phase;
        int row;
        char echoed;
        Scene opened;
    };
    // The phase alone decides the row, the key and the screen, from 'A' to 'E'. The keys spell
    // PHDMS down the menu.
    const Visit visits[] = {
        {'A', 7, 'P', Scene::personnel_screen}, {'B', 8, 'H', Scene::shifts_screen},
        {'C', 9, 'D', Scene::station_screen},   {'D', 10, 'M', Scene::message_screen},
        {'E', 11, 'S', Scene::draw_grid},
    };
    dptest::HeadlessDemo h;
    h.start();
    // Without the grid as the last screen, the fifth visit must ask for a full drawing of the grid
    // and not only for its function-key bar.
    h.demo.state.model.prev_screen_id = 2220;  // the message screen was last
    // The five visits share one demo without a restart, because the phase, the visit count and the
    // key index each have to carry over to the next visit.
    for (int v = 1; v <= 5; ++v) {
        const Visit& want = visits[v - 1];
        SCOPED_TRACE(v);
        ASSERT_EQ(h.demo.state.scene.script_phase, want.phase);
        const auto t0 = h.tick();
        EXPECT_EQ(setup::run_dispatcher(h.demo), want.opened);
        EXPECT_EQ(h.tick() - t0, 45);
        EXPECT_EQ(h.demo.state.setup.menu_visits, v);
        EXPECT_EQ(h.demo.state.setup.key_index, v);
        const auto& s = h.screen();
        EXPECT_EQ(row_text(s, 5, 35, 14), "Changes Screen");
        // The prompt takes 23 columns from column 30, so the echoed key lands in column 53.
        EXPECT_EQ(row_text(s, 13, 30, 24), std::string("Press Letter of Choice ") + want.echoed);
        EXPECT_EQ(fg_at(s, 13, 53), 15);
        EXPECT_EQ(fg_at(s, 13, 30), 10);
        EXPECT_EQ(highlighted_row(s), want.row);
        // On the bar the item text turns black, while its letter in column 36 stays bright white.
        EXPECT_EQ(fg_at(s, want.row, 37), 0);
        EXPECT_EQ(fg_at(s, want.row, 36), 15);
        EXPECT_EQ(s.read_char(want.row, 36), want.echoed);
    }
    // 'F' is 70, the phase at which the scheduling scene types its shift introduction, so the tour
    // hands over to it here.
    EXPECT_EQ(h.demo.state.scene.script_phase, 'F');
    const auto& s = h.screen();
    EXPECT_EQ(row_text(s, 7, 35, 13), " Personnel   ");
    EXPECT_EQ(row_text(s, 8, 35, 13), " Hours/Shifts");
    EXPECT_EQ(row_text(s, 9, 35, 13), " Departments ");
    EXPECT_EQ(row_text(s, 10, 35, 13), " Messages    ");
    EXPECT_EQ(row_text(s, 11, 35, 12), " Scheduling ");
}

TEST(Dispatcher, WholeTourRunsTheFourScreensAndComesBackToTheGrid) {
    dptest::HeadlessDemo h;
    h.start();
    // The closing narration of the personnel screen speaks of 21 employees, and the schedule has
    // as many.
    dptest::fill_small_schedule(h.demo.state.model, 21);
    // Follows the returned scenes from the dispatcher until one asks for the grid, so the four
    // screens run between the menus and each must lead back to the dispatcher.
    EXPECT_EQ(h.run(Scene::dispatcher, Scene::draw_grid), Scene::draw_grid);
    const auto& st = h.demo.state;
    EXPECT_EQ(st.scene.script_phase, 'F');
    EXPECT_EQ(st.setup.menu_visits, 5);
    EXPECT_EQ(st.setup.pass_marker, stage::PassMarker::none);
    EXPECT_EQ(st.model.person_name[1], "R. Tanner");
    EXPECT_EQ(st.model.shift_text[1], "8:30-5p");
    EXPECT_EQ(st.model.station_name[1], "Cashier");
    EXPECT_EQ(st.model.message_text[1].substr(0, 8), " You can");
    // Five menus, and the screens' own waits.
    EXPECT_EQ(h.tick(), 5 * 45 + (362 + 270) + (396 + 40) + 338 + 124);
}

TEST(Dispatcher, GridIsLeftStandingOnlyWhenItWasTheLastScreen) {
    // With 600 as the previous screen the grid is still displayed and only the key bar has to be
    // drawn; after the message screen, 2220, the grid itself must be drawn again. The int16_t
    // casts give both pairs the same type, as the list requires.
    for (auto [prev, want] : {std::pair{std::int16_t{600}, Scene::function_key_bar},
                              std::pair{std::int16_t{2220}, Scene::draw_grid}}) {
        dptest::HeadlessDemo h;
        h.start();
        h.demo.state.scene.script_phase = 'E';
        h.demo.state.model.prev_screen_id = prev;
        EXPECT_EQ(setup::run_dispatcher(h.demo), want) << prev;
    }
    dptest::HeadlessDemo h;  // a phase past the tour also goes back to the grid
    h.start();
    h.demo.state.scene.script_phase = 'Q';
    EXPECT_EQ(setup::run_dispatcher(h.demo), Scene::draw_grid);
}

TEST(Dispatcher, KeepsTheGridCursorForTheNextDrawing) {
    dptest::HeadlessDemo h;
    h.start();
    auto& ed = h.demo.state.editor;
    // Two unlike values, so a swapped row and column would be caught.
    ed.cursor_row = 12;
    ed.cursor_col = 31;
    setup::run_dispatcher(h.demo);
    // The flag tells the next drawing that the saved position counts, so it must be set together
    // with the row and the column.
    EXPECT_EQ(ed.restore_cursor, 1);
    EXPECT_EQ(ed.saved_row, 12);
    EXPECT_EQ(ed.saved_col, 31);
}

TEST(Menu, BlanksItsInsideInTheForegroundTheLastScreenLeftCurrent) {
    // The menu frame changes only the background before blanking, so each
    // screen's closing colour shows in the blank cells of the next menu.
    struct Case {
        const char* screen;
        Scene (*run)(stage::Demo&);
        int fg;
    };
    // The four screens end with three different foregrounds, 15, 7 and 0, so a menu that picked a
    // fixed colour would fail at least one case.
    const Case cases[] = {
        {"personnel", setup::run_personnel_screen, 15},  // its closing narration
        {"shifts", setup::run_shifts_screen, 7},
        {"station", setup::run_station_screen, 0},  // its function-key bar
        {"message", setup::run_message_screen, 7},
    };
    for (const Case& c : cases) {
        dptest::HeadlessDemo h;
        h.start();
        dptest::fill_small_schedule(h.demo.state.model);
        c.run(h.demo);
        // Must run in the same demo right after the screen, since the colour under test is the one
        // still current there.
        setup::read_menu_key(h.demo);
        const auto& s = h.screen();
        for (auto [row, col] : {std::pair{4, 27}, std::pair{16, 40}, std::pair{17, 56}}) {
            EXPECT_EQ(s.read_char(row, col), ' ') << c.screen << " " << row << "," << col;
            EXPECT_EQ(fg_at(s, row, col), c.fg) << c.screen << " " << row << "," << col;
            EXPECT_EQ(bg_at(s, row, col), 1) << c.screen << " " << row << "," << col;
        }
    }
}

TEST(Menu, HighlightBarOfTheLastItemIsOneColumnShorter) {
    // The bar is as wide as the item's text: columns 35 to 47 for the 13 characters of the first
    // item, and 35 to 46 for the 12 of " Scheduling ". The column after it must show the menu's
    // blue again.
    for (auto [visit, row, last_col] : {std::tuple{1, 7, 47}, std::tuple{5, 11, 46}}) {
        dptest::HeadlessDemo h;
        h.start();
        setup::draw_menu(h.demo, visit);
        const auto& s = h.screen();
        EXPECT_EQ(bg_at(s, row, 35), 7) << visit;
        EXPECT_EQ(bg_at(s, row, last_col), 7) << visit;
        EXPECT_EQ(bg_at(s, row, last_col + 1), 1) << visit;
    }
}

TEST(Menu, IndexOutsideOneToFiveHighlightsAndEchoesNothing) {
    // Takes the values next to both ends of the range and a negative one.
    for (int index : {0, 6, -3}) {
        dptest::HeadlessDemo h;
        h.start();
        const auto t0 = h.tick();
        setup::draw_menu(h.demo, index);
        const auto& s = h.screen();
        EXPECT_EQ(highlighted_row(s), 0) << index;
        // The last of the 24 columns is where the key would be echoed, and it must remain blank.
        EXPECT_EQ(row_text(s, 13, 30, 24), "Press Letter of Choice  ") << index;
        EXPECT_EQ(row_text(s, 9, 35, 13), " Departments ") << index;
        EXPECT_EQ(h.tick() - t0, 40) << index;
    }
}

TEST(Menu, KeyPastTheScriptedListIsOutOfBoundsAndTheDispatchGoesOn) {
    dptest::HeadlessDemo h;
    h.start();
    h.demo.state.scene.script_phase = 'B';
    // The list has five keys at index 0 to 4, so index 5 is the first one past its end.
    h.demo.state.setup.key_index = 5;  // the list "PHMDS" is used up
    const auto t0 = h.tick();
    // The phase chooses the screen, not the key, so phase 'B' still opens the shifts screen, and
    // in the usual 45 ticks.
    EXPECT_EQ(setup::run_dispatcher(h.demo), Scene::shifts_screen);
    EXPECT_EQ(h.tick() - t0, 45);
    const auto& s = h.screen();
    EXPECT_EQ(row_text(s, 14, 1, 18), "KEY OUT OF BOUNDS ");
    EXPECT_EQ(fg_at(s, 14, 1), 15);
    EXPECT_EQ(bg_at(s, 14, 1), 1);
    // The index moves on even when there was no key to read.
    EXPECT_EQ(h.demo.state.setup.key_index, 6);

    dptest::HeadlessDemo in_list;  // a key from the list prints no such line
    in_list.start();
    setup::read_menu_key(in_list.demo);
    EXPECT_EQ(row_text(in_list.screen(), 14, 1, 17), std::string(17, ' '));
}

TEST(Dispatcher, EnterAtEitherPauseCheckAbandonsBeforeThePhaseMoves) {
    struct Case {
        std::int64_t tick;
        int visits_after;
    };
    // Enter at tick 0 is taken before the visit is counted, and at tick 30 after it, within the 45
    // ticks of the visit. In both cases the phase stays at 'A', so the abandoned visit has not
    // moved the script.
    for (const Case c : {Case{0, 0}, Case{30, 1}}) {
        dptest::HeadlessDemo h;
        h.start();
        h.key(c.tick, "\r");
        EXPECT_THROW(setup::run_dispatcher(h.demo), stage::Abandon) << c.tick;
        EXPECT_EQ(h.demo.state.setup.menu_visits, c.visits_after) << c.tick;
        EXPECT_EQ(h.demo.state.scene.script_phase, 'A') << c.tick;
    }
}

}  // namespace

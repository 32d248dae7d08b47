// The department/station screen: the list with its abbreviations and the
// "(no department)" row, the scripted rename of station 1 to "Cashier",
// the redraw with only that name blinking, the waits, and the short path
// of a later entry.
#include <gtest/gtest.h>

#include "setup/station_screen.h"
#include "tour_fixture.h"

namespace {

using dptest::fg_at;
using dptest::row_text;

// The screen is not run here, because the later-entry test has to set station_done before its run.
struct Station : dptest::ScreenTest {
    void SetUp() override { prepare(); }
};

TEST_F(Station, RenamesStationOneAndRedrawsItBlinking) {
    EXPECT_EQ(setup::run_station_screen(h.demo), stage::Scene::dispatcher);
    const auto& s = h.screen();
    EXPECT_EQ(row_text(s, 1, 26, 29), std::string(29, ' '));
    EXPECT_EQ(row_text(s, 2, 27, 27), " DEPARTMENT/STATION CHANGE ");
    EXPECT_EQ(fg_at(s, 2, 28), 11);
    EXPECT_EQ(row_text(s, 4, 22, 18), "Stations now are: ");
    EXPECT_EQ(row_text(s, 6, 25, 27), "NO.   SYM.    ABRV.    NAME");
    EXPECT_EQ(fg_at(s, 6, 25), 10);
    // Station n is listed on row 7 + n, and the extra row follows the last station: five stations
    // put number 6 on row 13.
    EXPECT_EQ(row_text(s, 8, 25, 30), " 1     *       Ca      Cashier");
    EXPECT_EQ(row_text(s, 9, 25, 27), " 2     +       De      Deli");
    EXPECT_EQ(row_text(s, 10, 25, 24), " 3     ,       X       X");
    EXPECT_EQ(row_text(s, 12, 25, 32), " 5     .       Fr      Front end");
    EXPECT_EQ(fg_at(s, 9, 26), 10);
    EXPECT_EQ(fg_at(s, 9, 48), 7);
    EXPECT_EQ(row_text(s, 13, 25, 37), " 6     /              (no department)");
    // Seven cells from column 48 are exactly the letters of Cashier; its number, symbol and
    // abbreviation must not blink.
    EXPECT_EQ(dptest::blinking_cells(s), dptest::cells_of(8, 48, 7));
    EXPECT_EQ(fg_at(s, 8, 48), 11);
    // The prompt, the key and the typed name stay below the new list.
    EXPECT_EQ(row_text(s, 16, 22, 38), "Press   Number  of Station to change 1");
    EXPECT_EQ(fg_at(s, 16, 30), 10);
    // The key pressed is the last of the prompt's 38 characters: 22 + 37 = column 59.
    EXPECT_EQ(fg_at(s, 16, 59), 15);
    EXPECT_EQ(row_text(s, 18, 22, 33), "Type the Name of station  Cashier");
    EXPECT_EQ(fg_at(s, 18, 31), 10);
    EXPECT_EQ(row_text(s, 25, 6, 70),
              " FUNCTION KEYS AVAILABLE F1 MENU  F5 PRINT  F6 QUIT  F8 ESC  F10 HELP ");
}

TEST_F(Station, ExplanationThenFirstPassOf298TicksAndRedrawOf40) {
    setup::run_station_screen(h.demo);
    const auto* told = h.first_frame([](const dptest::Frame& f) {
        return row_text(f.screen, 17, 13, 54) == "hours can be assigned to them with the touch of a key.";
    });
    ASSERT_NE(told, nullptr);
    // Both lines of the explanation count: 57 + 54 = 111 characters at two ticks each make 222.
    EXPECT_EQ(told->tick - t0, 222);
    EXPECT_EQ(row_text(told->screen, 16, 13, 57), "Here, you name departments, stations, or projects so the ");
    EXPECT_EQ(fg_at(told->screen, 16, 13), 15);
    const auto* redraw = h.first_frame([](const dptest::Frame& f) { return dptest::blink_at(f.screen, 8, 48); });
    ASSERT_NE(redraw, nullptr);
    EXPECT_EQ(redraw->tick - t0, 298);
    // The redraw is held as long as a later entry lasts: 298 + 40 = 338.
    EXPECT_EQ(h.tick() - t0, 338);
}

TEST_F(Station, ModelGetsTheNameTheAbbreviationsAndTheDoneFlag) {
    setup::run_station_screen(h.demo);
    model::ScheduleModel want = before;
    want.station_name[1] = "Cashier";
    // An abbreviation is the first two letters of the name, or the single letter of a one-letter
    // name. Station 1 gets Ca and not Pr, so the abbreviations have to be taken after the rename.
    for (auto [n, abbrev] : {std::pair{1, "Ca"}, std::pair{2, "De"}, std::pair{3, "X"}, std::pair{4, "Me"},
                             std::pair{5, "Fr"}})
        want.station_abbrev[static_cast<std::size_t>(n)] = abbrev;
    want.prev_screen_id = before.screen_id;
    want.screen_id = 1612;
    EXPECT_EQ(h.demo.state.model, want);
    const auto& st = h.demo.state.setup;
    // This flag sends a later entry down the short path.
    EXPECT_TRUE(st.station_done);
    EXPECT_EQ(st.pass_marker, stage::PassMarker::none);
    EXPECT_EQ(st.selected_station, 1);
}

TEST_F(Station, LaterEntryOnlyListsForFortyTicks) {
    // Setting the flag by hand stands in for an earlier full run; the name is set too, since the
    // short path only lists what the model holds.
    h.demo.state.setup.station_done = true;
    h.demo.state.model.station_name[1] = "Cashier";
    EXPECT_EQ(setup::run_station_screen(h.demo), stage::Scene::dispatcher);
    EXPECT_EQ(h.tick() - t0, 40);
    const auto& s = h.screen();
    EXPECT_EQ(row_text(s, 8, 48, 7), "Cashier");
    EXPECT_TRUE(dptest::blinking_cells(s).empty());
    // Row 16 carries the explanation and then the prompt in the full pass, so blanks show that
    // both were skipped.
    EXPECT_EQ(row_text(s, 16, 2, 78), std::string(78, ' '));  // inside the frame
    // The full pass sets 1612 here, while the short path leaves the number as it was.
    EXPECT_EQ(h.demo.state.model.screen_id, before.screen_id);
}

}  // namespace

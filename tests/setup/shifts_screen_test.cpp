// The shifts screen: the table of 60 codes with the in-use highlight, the
// scripted redefinition of code A, the redraw with code A blinking, the
// waits of both passes, and a model changed in code A's entry only.
#include <gtest/gtest.h>

#include "setup/shifts_screen.h"
#include "tour_fixture.h"

namespace {

using dptest::bg_at;
using dptest::fg_at;
using dptest::row_text;

// The screen runs to its end in SetUp, so a test only inspects the outcome: h.screen() is the
// final picture, and frame() reaches back into the recorded ones.
struct Shifts : dptest::ScreenTest {
    void SetUp() override {
        // This has to come before the run: it fills the model, copies it to before, starts the
        // keeping of frames and sets t0, from which the tests measure.
        prepare();
        next = setup::run_shifts_screen(h.demo);
    }
    // First frame for which pred holds on the screen.
    const dptest::Frame& frame(const std::function<bool(const console::Screen&)>& pred) {
        const auto* f = h.first_frame([&](const dptest::Frame& fr) { return pred(fr.screen); });
        // A reference cannot stand for "no match", so the throw ends the test here instead of a
        // null dereference below.
        if (!f) throw std::runtime_error("no such frame");
        return *f;
    }
    stage::Scene next{};
};

TEST_F(Shifts, TitleHeaderAndTheThreeColumnsOfCodes) {
    EXPECT_EQ(next, stage::Scene::dispatcher);
    const auto& s = h.screen();
    EXPECT_EQ(row_text(s, 1, 29, 22), " SHIFTS (as on screen)");
    // The title fills columns 29 to 50, so 28 and 51 are the double line touching it, and 8 and 68
    // are the line's ends.
    for (int col : {8, 28, 51, 68}) EXPECT_EQ(s.read_char(1, col), 205) << col;
    EXPECT_EQ(s.read_char(1, 7), ' ');
    EXPECT_EQ(s.read_char(1, 69), ' ');
    EXPECT_EQ(fg_at(s, 1, 30), 11);
    EXPECT_EQ(row_text(s, 2, 1, 70),
              "        CD  SHIFT    HRS      CD  SHIFT    HRS    CD  SHIFT    HRS    ");
    EXPECT_EQ(fg_at(s, 2, 9), 10);
    EXPECT_EQ(row_text(s, 3, 1, 36), "         A  8:30-5p   8        U    ");
    EXPECT_EQ(row_text(s, 4, 1, 22), "         B  9a-5p   8 ");
    // Codes run down twenty rows per column, and a code is its character minus 64: z is 122 - 64 =
    // 58, the 18th code of the third column, hence row 3 + 17 = 20.
    EXPECT_EQ(s.read_char(3, 52), 'i');
    EXPECT_EQ(s.read_char(9, 32), '[');   // code 27, the empty cell
    EXPECT_EQ(s.read_char(22, 10), 'T');
    EXPECT_EQ(s.read_char(22, 32), 'h');
    EXPECT_EQ(s.read_char(20, 52), 'z');
    EXPECT_EQ(row_text(s, 25, 6, 71),
              " FUNCTION KEYS AVAILABLE F1 MENU  F5 PRINT  F6 QUIT  F8 ESC  F10 HELP  ");
    EXPECT_EQ(bg_at(s, 25, 6), 3);
}

TEST_F(Shifts, CodesInUseAreYellowAndOnlyCodeABlinksOnTheRedraw) {
    const auto& first = frame([](const console::Screen& s) { return s.read_char(3, 10) == 'A'; });
    const auto& s = h.screen();
    for (const console::Screen* scr : {&first.screen, &s}) {
        EXPECT_EQ(fg_at(*scr, 4, 10), 14);   // B
        EXPECT_EQ(fg_at(*scr, 18, 32), 14);  // d
        EXPECT_EQ(fg_at(*scr, 5, 10), 7);    // C is not in use
    }
    // Every person has A in cell_code[1], but code_in_use[1] is not set, and the highlight follows
    // code_in_use.
    EXPECT_EQ(fg_at(first.screen, 3, 10), 7);
    EXPECT_TRUE(dptest::blinking_cells(first.screen).empty());
    // A is not in use, yet its whole entry blinks in light cyan.
    EXPECT_EQ(dptest::blinking_cells(s), dptest::cells_of(3, 1, 24));
    EXPECT_EQ(fg_at(s, 3, 13), 11);
}

TEST_F(Shifts, FirstPassTypesTheTimeShowsTheHoursAndConfirms) {
    const auto& told = frame([](const console::Screen& s) {
        return row_text(s, 23, 8, 68) == "Here is where you choose which key to press, to enter a given shift.";
    });
    // Two ticks for each of the 68 characters: 68 * 2 = 136.
    EXPECT_EQ(told.tick - t0, 136);
    EXPECT_EQ(fg_at(told.screen, 23, 8), 15);
    // The codes without letters are blanked from column 45 first.
    EXPECT_EQ(row_text(told.screen, 21, 45), std::string(36, ' '));
    EXPECT_EQ(row_text(told.screen, 22, 45), std::string(36, ' '));

    const auto& typed = frame([](const console::Screen& s) { return row_text(s, 22, 69, 10) == "0830a0500p"; });
    EXPECT_EQ(row_text(typed.screen, 22, 51, 17), "USE 10 CHARACTERS");
    EXPECT_EQ(fg_at(typed.screen, 22, 55), 10);
    EXPECT_EQ(row_text(typed.screen, 23, 51, 30), "for 24 hour Shift[HHMMaHHMMp]\xBA");  // the corner box's edge
    EXPECT_EQ(fg_at(typed.screen, 22, 69), 15);
    EXPECT_EQ(typed.tick - t0, 276);

    const auto& hours = frame([](const console::Screen& s) { return s.read_char(23, 65) == '8'; });
    EXPECT_EQ(row_text(hours.screen, 22, 49, 30), "  Hours charged               ");
    EXPECT_EQ(row_text(hours.screen, 23, 51, 16), "to facility = 8 ");
    EXPECT_EQ(fg_at(hours.screen, 23, 65), 10);

    // A Y could also stand in a question not yet answered, so the colour is part of the condition;
    // the slash beside it stays at 7.
    const auto& yes = frame([](const console::Screen& s) { return s.read_char(22, 76) == 'Y' && fg_at(s, 22, 76) == 15; });
    EXPECT_EQ(row_text(yes.screen, 22, 67, 12), "Correct? Y/N");
    EXPECT_EQ(fg_at(yes.screen, 22, 77), 7);
    EXPECT_EQ(row_text(yes.screen, 25, 6, 70),
              "      PRESS     FUNCTION KEY    F8    TO ESCAPE FROM LAST ENTRY       ");
}

TEST_F(Shifts, PassesWait396And40Ticks) {
    // The blink tells the two passes apart, since A stands in the same cell in both.
    const auto& redraw = frame([](const console::Screen& s) { return dptest::blink_at(s, 3, 10); });
    EXPECT_EQ(redraw.tick - t0, 396);
    EXPECT_EQ(h.tick() - t0, 436);
    // Row 21 is where the corner box has its top edge, so blanks here show that the redraw removed
    // the box.
    EXPECT_EQ(row_text(h.screen(), 21, 50, 20), std::string(20, ' '));
    EXPECT_EQ(h.demo.state.setup.pass_marker, stage::PassMarker::none);
}

TEST_F(Shifts, OnlyCodeAIsRedefinedAndNoHoursAreRecomputed) {
    // The whole model is compared, so a change to any other field, such as person_hours or
    // total_hours, fails the test.
    model::ScheduleModel want = before;
    want.shift_text[1] = "8:30-5p";
    // Code A had 8 hours before as well; 8:30-5p spans eight and a half hours, yet 8 are charged.
    want.shift_hours[1] = 8;
    want.prev_screen_id = before.screen_id;
    want.screen_id = 2470;
    EXPECT_EQ(h.demo.state.model, want);
}

}  // namespace

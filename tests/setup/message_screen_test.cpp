// The message screen: the list on rows 2i + 5, the scripted change of
// message 1 with its creation rule, the redraw with message 1 in bright
// white and the immediate return, and lists too long for the screen.
#include <gtest/gtest.h>

#include "setup/message_screen.h"
#include "tour_fixture.h"

namespace {

using dptest::fg_at;
using dptest::row_text;

// The leading blank is part of the stored text. It makes the message 58 characters long and puts
// its first visible letter one column to the right of the other messages.
const std::string typed = " You can type in messages here to appear on your schedule.";

// The demo h, the start tick t0 and the model before the run come from the base class. A test that
// needs another model changes it after prepare() and before the screen runs.
struct Message : dptest::ScreenTest {
    void SetUp() override { prepare(); }
};

TEST_F(Message, ChangesMessageOneAndListsItInBrightWhite) {
    EXPECT_EQ(setup::run_message_screen(h.demo), stage::Scene::dispatcher);
    EXPECT_EQ(h.tick() - t0, 124);
    const auto& s = h.screen();
    EXPECT_EQ(row_text(s, 1, 27, 25), std::string(25, ' '));
    EXPECT_EQ(row_text(s, 2, 28, 23), " MESSAGE CHANGE SCREEN ");
    EXPECT_EQ(row_text(s, 4, 2, 19), " Messages now read:");
    EXPECT_EQ(fg_at(s, 4, 3), 11);
    // Message 1 is on row 2 * 1 + 5 = 7. The number takes columns 2 to 6 and the text starts in
    // column 7, so its first letter is in column 8.
    EXPECT_EQ(row_text(s, 7, 2, 63), " 1 . " + typed);
    EXPECT_EQ(fg_at(s, 7, 3), 10);
    EXPECT_EQ(fg_at(s, 7, 5), 10);
    EXPECT_EQ(fg_at(s, 7, 8), 15);
    EXPECT_EQ(row_text(s, 9, 2, 27), " 2 . Inventory Friday night");
    EXPECT_EQ(fg_at(s, 9, 7), 7);
    EXPECT_EQ(row_text(s, 11, 7, 15), "Wear your badge");
    EXPECT_EQ(row_text(s, 13, 2, 78), std::string(78, ' '));  // inside the frame
    EXPECT_TRUE(dptest::blinking_cells(s).empty());

    // The last frame of the first entry shows the prompt, the key and the text.
    ASSERT_FALSE(h.frames.empty());
    const auto& last = h.frames.back().screen;
    // The redraw wipes the prompt, so it can be read only from this frame, 2 ticks before the
    // screen returns at 124.
    EXPECT_EQ(h.frames.back().tick - t0, 122);
    EXPECT_EQ(row_text(last, 18, 18, 50), "Press  Number of Message to change (or create).  1");
    EXPECT_EQ(fg_at(last, 18, 25), 10);
    // The prompt starts in column 18, and the chosen number is its fiftieth character, in column
    // 67.
    EXPECT_EQ(fg_at(last, 18, 67), 15);
    EXPECT_EQ(row_text(last, 20, 8, 69), " Message:  " + typed);
    EXPECT_EQ(fg_at(last, 20, 19), 15);
    EXPECT_EQ(row_text(last, 25, 6, 70),
              "      PRESS     FUNCTION KEY    F8    TO ESCAPE FROM LAST ENTRY       ");
}

TEST_F(Message, ModelHoldsTheNewTextAndTheScreenNumbers) {
    setup::run_message_screen(h.demo);
    // Starts from the model before the run and changes three fields, so the comparison also fails
    // when the screen touches anything else in the model.
    model::ScheduleModel want = before;
    want.message_text[1] = typed;
    want.prev_screen_id = 2220;
    want.screen_id = 2200;
    EXPECT_EQ(h.demo.state.model, want);
    // This flag is what makes a later entry list the messages and return without typing.
    EXPECT_EQ(h.demo.state.setup.message_done, 1);
    EXPECT_EQ(h.demo.state.setup.selected_message, 1);
}

TEST_F(Message, ChoosingOneWithNoMessagesCreatesIt) {
    // Choosing the number just above the count creates a message, so with none present the choice
    // of 1 must raise the count to 1.
    h.demo.state.model.message_count = 0;
    setup::run_message_screen(h.demo);
    EXPECT_EQ(h.demo.state.model.message_count, 1);
    EXPECT_EQ(h.demo.state.model.message_text[1], typed);
    EXPECT_EQ(row_text(h.screen(), 7, 7, 58), typed);
    // The list goes by the count, so nothing may appear on the row of message 2.
    EXPECT_EQ(row_text(h.screen(), 9, 2, 78), std::string(78, ' '));  // inside the frame
}

TEST_F(Message, LaterEntryListsAndReturnsAtOnce) {
    h.demo.state.setup.message_done = 1;
    EXPECT_EQ(setup::run_message_screen(h.demo), stage::Scene::dispatcher);
    // A later entry costs no ticks at all, although message 1 is still shown in bright white.
    EXPECT_EQ(h.tick(), t0);
    EXPECT_EQ(fg_at(h.screen(), 7, 7), 15);
    EXPECT_EQ(h.demo.state.model.message_text[1], before.message_text[1]);
}

TEST_F(Message, LongListsStopAtRowTwentyThreeAndNothingScrolls) {
    auto& m = h.demo.state.model;
    // Message 9 falls on row 2 * 9 + 5 = 23, and message 10 would fall on row 25, so two of the
    // eleven must be left out.
    m.message_count = 11;
    for (int i = 4; i <= 11; ++i) m.message_text[static_cast<std::size_t>(i)] = "Note " + std::to_string(i);
    // Longer than the 74 columns from 7 to 80, so the text has to be cut at the edge of the screen
    // instead of running on to row 24.
    m.message_text[9] = std::string(100, 'x');
    h.demo.state.setup.message_done = 1;
    setup::run_message_screen(h.demo);
    const auto& s = h.screen();
    // The title still on row 2 shows that the long list did not push the screen up.
    EXPECT_EQ(row_text(s, 2, 28, 23), " MESSAGE CHANGE SCREEN ");
    EXPECT_EQ(row_text(s, 23, 2, 5), " 9 . ");
    EXPECT_EQ(row_text(s, 23, 7), std::string(74, 'x'));
    EXPECT_EQ(row_text(s, 24, 1), std::string(80, ' '));
    EXPECT_EQ(row_text(s, 21, 7, 6), "Note 8");
    EXPECT_EQ(m.message_count, 11);
}

}  // namespace

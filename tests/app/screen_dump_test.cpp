// The screen-dump tool: the dump format, matching texts on a frame, finding
// the asked-for frame in a headless run, and its command line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame_query.h"
#include "headless.h"
#include "opening_closing/closing.h"

namespace {

using console::Screen;
using screen_dump::FrameQuery;
using screen_dump::TextCondition;

// The lines of a text.
std::vector<std::string> lines_of(const std::string& text) {
    // The newline that ends the last line adds no empty entry, so a dump of 26 lines gives 26. A
    // last line without a newline would count the same, which is why the dump test checks the
    // final character separately.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Cells go in as character, then attribute, and come out the other way round, two hex digits each.
// A row is therefore 80 x 4 = 320 digits, and the 25 rows plus the cursor line make 26 lines.
TEST(ScreenDump, CellsAreAttributeThenCharacterAndTheCursorComesLast) {
    Screen s;
    s.put_cell(1, 1, {'A', 0x1E});
    s.put_cell(1, 2, {0x00, 0xFF});
    s.put_cell(25, 80, {0xDB, 0x9C});
    s.locate(21, 58, 1);
    const std::string text = screen_dump::dump_text(s);
    ASSERT_EQ(text.back(), '\n');
    const auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), 26u);
    for (int r = 0; r < 25; ++r) ASSERT_EQ(lines[r].size(), 320u) << "line " << r + 1;
    // 'A' with attribute 1E gives 1E41, and character 00 with attribute FF gives FF00. The third
    // cell was never written, so it shows a blank screen's 0720: attribute 07 and a space.
    EXPECT_EQ(lines[0].substr(0, 12), "1E41FF000720");
    // Column 80 starts at digit 79 x 4 = 316, so these are the last four digits of the row.
    EXPECT_EQ(lines[24].substr(316), "9CDB");
    EXPECT_EQ(lines[25], "21 58 1");

    // An absent row and column leave the cursor where it was; only the last number of the dump
    // changes.
    s.locate(std::nullopt, std::nullopt, 0);
    EXPECT_EQ(lines_of(screen_dump::dump_text(s))[25], "21 58 0");
}

// Ten characters from column 71 end exactly in column 80. The dump must then give column 80 of the
// same row, neither column 81 nor the start of row 4.
TEST(ScreenDump, PendingWrapShowsTheCursorWhereTheHardwareHasIt) {
    Screen s;
    s.locate(3, 71);
    s.print("0123456789");
    EXPECT_EQ(lines_of(screen_dump::dump_text(s))[25], "3 80 0");
}

// Column 0 in a condition means any place in the row; other columns must be the exact start of the
// text, though the text may be only part of what stands there. Rows 0 and 26 are off the screen
// and must simply not match.
TEST(ScreenDump, TextsMatchAtTheirPlaceOnly) {
    Screen s;
    s.function_key_line_off();
    s.locate(21, 25);
    s.print("Run demo again");
    s.locate(25, 71);
    s.print("0123456789");
    struct Case {
        TextCondition condition;
        bool shown;
    };
    const Case cases[] = {
        {{21, 25, "Run demo again"}, true},
        {{21, 25, "Run"}, true},
        {{21, 26, "Run"}, false},
        {{21, 24, "Run"}, false},
        {{20, 25, "Run"}, false},
        {{25, 71, "0123456789"}, true},
        {{25, 80, "9"}, true},
        {{25, 80, "9x"}, false},      // would run past column 80
        {{21, 0, "demo again"}, true},  // anywhere in the row
        {{21, 0, "demo  again"}, false},
        {{25, 0, "789"}, true},
        {{0, 1, " "}, false},
        {{26, 1, " "}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(screen_dump::shows_text(s, c.condition), c.shown)
            << c.condition.row << "," << c.condition.col << " '" << c.condition.text << "'";
}

// The tick limit is exclusive: with after_tick 5, a frame at tick 5 fails and one at tick 6
// passes. The text added last is not on the screen, so the two that are there no longer suffice.
TEST(ScreenDump, FrameNeedsEveryTextAndATickAfterTheLimit) {
    Screen s;
    s.locate(1, 1);
    s.print("NAME       SUNDAY");
    FrameQuery q;
    q.texts = {{1, 1, "NAME"}, {1, 12, "SUNDAY"}};
    EXPECT_TRUE(screen_dump::frame_matches(q, s, 5));
    q.after_tick = 5;
    EXPECT_FALSE(screen_dump::frame_matches(q, s, 5));
    EXPECT_TRUE(screen_dump::frame_matches(q, s, 6));
    q.texts.push_back({25, 1, " F1 MENU"});
    EXPECT_FALSE(screen_dump::frame_matches(q, s, 6));
}

// Ticks from separate searches are compared here, which works because the same scene without keys
// runs the same way each time.
TEST(ScreenDump, FindsTheNthMatchingFrameOfTheRunOrNothing) {
    FrameQuery prompt;
    prompt.texts = {{21, 25, "Run demo again"}};
    const auto found = screen_dump::find_frame(prompt, stage::Scene::contact_screen);
    ASSERT_TRUE(found);
    EXPECT_GT(found->tick, 0);
    EXPECT_EQ(found->screen.raw_row(), 21);
    EXPECT_EQ(found->screen.raw_col(), 58);
    EXPECT_TRUE(found->screen.cursor_visible());

    // The prompt is presented once before the run waits for a key that never comes.
    prompt.nth = 2;
    EXPECT_FALSE(screen_dump::find_frame(prompt, stage::Scene::contact_screen));

    // The contact screen types its lines, so a text once shown stays in many frames.
    FrameQuery typed;
    typed.texts = {{12, 0, "You"}};
    const auto first = screen_dump::find_frame(typed, stage::Scene::contact_screen);
    // The count is of matching frames, not of separate appearances of the text.
    typed.nth = 5;
    const auto fifth = screen_dump::find_frame(typed, stage::Scene::contact_screen);
    ASSERT_TRUE(first && fifth);
    EXPECT_GT(fifth->tick, first->tick);
    // Back to the first match, so that the tick limit alone moves the search past the earlier
    // frame.
    typed.nth = 1;
    typed.after_tick = first->tick;
    const auto later = screen_dump::find_frame(typed, stage::Scene::contact_screen);
    ASSERT_TRUE(later);
    EXPECT_GT(later->tick, first->tick);
    // The prompt's frame is the last one presented, so nothing after its tick can match.
    typed.after_tick = found->tick;
    EXPECT_FALSE(screen_dump::find_frame(typed, stage::Scene::contact_screen));
}

TEST(ScreenDump, AtATickTakesTheScreenShownThen) {
    FrameQuery typed;
    typed.texts = {{12, 0, "You"}};
    const auto first = screen_dump::find_frame(typed, stage::Scene::contact_screen);
    ASSERT_TRUE(first);
    FrameQuery at;
    at.at_tick = first->tick;  // the text appears at this tick: the last frame then shows it
    // This query holds no texts: the tick alone picks the frame. The result carries the tick at
    // which that frame was presented, which can be earlier than the one asked for.
    const auto then = screen_dump::find_frame(at, stage::Scene::contact_screen);
    ASSERT_TRUE(then);
    EXPECT_EQ(then->tick, first->tick);
    EXPECT_NE(dptest::row_text(then->screen, 12).find("You"), std::string::npos);
    at.at_tick = first->tick - 1;  // a tick before: not yet
    const auto before = screen_dump::find_frame(at, stage::Scene::contact_screen);
    ASSERT_TRUE(before);
    EXPECT_LT(before->tick, first->tick);
    EXPECT_EQ(dptest::row_text(before->screen, 12).find("You"), std::string::npos);
    at.at_tick = 1'000'000'000;  // after the end: the last screen
    const auto last = screen_dump::find_frame(at, stage::Scene::contact_screen);
    ASSERT_TRUE(last);
    EXPECT_NE(dptest::row_text(last->screen, 21).find("Run demo again"), std::string::npos);
}

TEST(ScreenDumpArgs, GoodCommandLines) {
    auto r = screen_dump::parse_args({"-C", "data", "-o", "grid.dump", "--when-text", "1", "1",
                                      "NAME       SUNDAY", "--when-row-contains", "25", " F1 MENU",
                                      "--nth", "3", "--after-tick", "1200"});
    ASSERT_TRUE(r.options) << r.error;
    // This refers into r, so it must not be used once r is assigned again below.
    const auto& o = *r.options;
    EXPECT_EQ(o.directory, "data");
    EXPECT_EQ(o.output, "grid.dump");
    EXPECT_FALSE(o.tick_only);
    ASSERT_EQ(o.query.texts.size(), 2u);
    EXPECT_EQ(o.query.texts[0].text, "NAME       SUNDAY");
    EXPECT_EQ(o.query.texts[1].row, 25);
    // A row-contains condition has no column of its own and is stored with column 0, the value
    // that matches anywhere in the row.
    EXPECT_EQ(o.query.texts[1].col, 0);
    EXPECT_EQ(o.query.nth, 3);
    EXPECT_EQ(o.query.after_tick, 1200);

    // One character at column 80 of row 25 is the last place a text still fits.
    r = screen_dump::parse_args({"--tick-only", "--when-text", "25", "80", "x"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->tick_only);
    EXPECT_EQ(r.options->query.nth, 1);
    EXPECT_FALSE(r.options->query.after_tick);
}

// Each expected error is only a part of the message, enough to show which check refused the
// arguments.
TEST(ScreenDumpArgs, BadCommandLinesSayWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Eighty characters just fill a row from column 1. One more is refused in the table, and the
    // exact fit is accepted at the end of the test.
    const std::string long_text(80, 'x');
    // A number must be valid to its last character, so "1x" is refused rather than read as 1, and
    // the twenty-digit tick is too large for 64 bits. "xy" at column 80 would need column 81.
    const Case cases[] = {
        {{"--when-text", "0", "1", "x"}, "row"},
        {{"--when-text", "26", "1", "x"}, "row"},
        {{"--when-text", "1", "81", "x"}, "column"},
        {{"--when-text", "1", "1x", "x"}, "column"},
        {{"--when-text", "1", "80", "xy"}, "column 80"},
        {{"--when-text", "1", "1", ""}, "1 to 80"},
        {{"--when-row-contains", "1", long_text + "x"}, "column 80"},
        {{"--when-text", "1", "1"}, "missing value"},
        {{"--nth", "0"}, "--nth"},
        {{"--nth", "-1"}, "--nth"},
        {{"--after-tick", "soon"}, "--after-tick"},
        {{"--after-tick", "99999999999999999999"}, "--after-tick"},
        {{"-o"}, "missing value"},
        {{"--frame"}, "unknown option"},
    };
    for (const auto& c : cases) {
        const auto r = screen_dump::parse_args(c.args);
        EXPECT_FALSE(r.options) << c.args[0];
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.args[0] << ": " << r.error;
    }
    EXPECT_TRUE(screen_dump::parse_args({"--when-row-contains", "1", long_text}).options);
}

}  // namespace

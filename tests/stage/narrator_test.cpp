// Typing on the tick clock and the pause check's suspend, resume and abandon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"
#include "stage/narrator.h"

namespace {

using dptest::HeadlessDemo;
using dptest::row_text;

TEST(TypeText, PacedBeforeEachCharacterOnTheTickClock) {
    HeadlessDemo h;
    h.start();
    h.keep_frames();
    const std::string text = "This is DUTYPLANNER, a scheduling tool for busy managers.";
    ASSERT_EQ(text.size(), 57u);
    h.con.locate(11, 12);
    stage::type_text(h.demo, text, 2);
    EXPECT_EQ(h.tick(), 114);
    EXPECT_EQ(row_text(h.screen(), 11, 12, 57), text);
    // The first character appears only after the first delay, one per 2 ticks.
    const auto* first = h.first_frame([](const dptest::Frame& f) { return f.screen.read_char(11, 12) == 'T'; });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tick, 2);  // shown once the first delay has passed
    EXPECT_EQ(h.frames.front().screen.read_char(11, 12), ' ');
}

// Ctrl-S (or Pause) freezes the typing in the middle of the sentence, not
// at its end as the SPACEBAR does; any key goes on from the same character.
TEST(TypeText, CtrlSFreezesMidSentenceUntilAnyKey) {
    HeadlessDemo h;
    h.start();
    h.keep_frames();
    const std::string text = "This is DUTYPLANNER, a scheduling tool for busy managers.";
    h.key(11, "\x13");  // while the sixth character's delay runs
    h.key(300, "x");
    h.con.locate(11, 12);
    stage::type_text(h.demo, text, 2);
    EXPECT_EQ(row_text(h.screen(), 11, 12, 57), text);
    EXPECT_EQ(h.con.tick(), 114);         // the demonstration's own time
    EXPECT_EQ(h.tick(), 114 + 300 - 11);  // the viewer's
    // Frozen after "This ", with nothing moving until the key.
    const auto* frozen = h.first_frame([](const dptest::Frame& f) { return f.tick == 11; });
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(row_text(frozen->screen, 11, 12, 6), "This  ");
    const auto* next = h.first_frame([](const dptest::Frame& f) { return f.tick > 11; });
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->tick, 301);  // the delay's last tick
    EXPECT_EQ(row_text(next->screen, 11, 12, 6), "This i");
    EXPECT_EQ(h.con.keys_waiting(), 0u);  // the key that ended the freeze is used up
}

TEST(TypeText, BreakMovesTheRestAndClicksOnlyOnNonBlanks) {
    HeadlessDemo h;
    h.start();
    const std::string text = "This is where you do all your scheduling, but let's take a quick look";
    h.con.locate(20, 11);
    stage::type_text(h.demo, text, 2, {.break_at = 58, .break_row = 21, .break_col = 11, .click = true});
    EXPECT_EQ(row_text(h.screen(), 20, 11, 57), text.substr(0, 57));
    EXPECT_EQ(row_text(h.screen(), 21, 11, static_cast<int>(text.size()) - 57), text.substr(57));
    EXPECT_EQ(row_text(h.screen(), 20, 68, 1), " ");
    std::size_t non_blanks = 0;
    for (char c : text) non_blanks += c != ' ';
    EXPECT_EQ(h.backend.sounds().size(), non_blanks);
}

struct PauseCase {
    const char* name;
    std::vector<std::pair<int, std::string>> keys;
    int checks;               // pause checks after the sentence
    bool abandons;
    std::int64_t end_tick;    // tick when the checks are done
    bool hint_on_row25;       // suspend hint shown afterwards
};

TEST(PauseCheck, KeyScriptsSteerTheDemonstration) {
    const PauseCase cases[] = {
        {"no key", {}, 1, false, 20, false},
        {"space suspends after the sentence, space resumes", {{3, " "}, {100, " "}}, 1, false, 100, true},
        {"enter while suspended does nothing", {{3, " "}, {50, "\r"}, {100, " "}}, 1, false, 100, true},
        {"letter is discarded, the next check suspends", {{3, "x"}, {4, " "}, {70, " "}}, 2, false, 70, true},
        {"function key is discarded", {{3, std::string("\0;", 2)}}, 1, false, 20, false},
        {"enter abandons", {{3, "\r"}}, 1, true, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessDemo h;
        h.start();
        h.keep_frames();
        for (const auto& [tick, key] : c.keys) h.key(tick, key);
        h.con.locate(5, 10);
        stage::type_text(h.demo, "0123456789", 2);
        bool abandoned = false;
        try {
            for (int i = 0; i < c.checks; ++i) stage::pause_check(h.demo);
        } catch (const stage::Abandon&) {
            abandoned = true;
        }
        EXPECT_EQ(abandoned, c.abandons);
        EXPECT_EQ(h.tick(), c.end_tick);
        EXPECT_EQ(row_text(h.screen(), 25, 1, 79) == stage::suspend_hint, c.hint_on_row25);
        if (c.hint_on_row25) {
            // While suspended the resume prompt stood on row 25 and nothing moved.
            const auto* waiting = h.first_frame([](const dptest::Frame& f) {
                return dptest::row_text(f.screen, 25, 1, 79) == stage::resume_prompt;
            });
            ASSERT_NE(waiting, nullptr);
            EXPECT_EQ(waiting->tick, 20);
            EXPECT_EQ(row_text(waiting->screen, 5, 10, 10), "0123456789");
            EXPECT_EQ(h.con.csrlin(), 5);  // the cursor went back
            EXPECT_EQ(h.con.pos(), 20);
            EXPECT_TRUE(h.demo.state.pause_key.empty());
        }
    }
}

TEST(PauseCheck, PerCharacterVariantSuspendsMidSentence) {
    HeadlessDemo h;
    h.start();
    h.keep_frames();
    h.key(5, " ");
    h.key(200, " ");
    h.con.locate(5, 1);
    stage::type_text(h.demo, "abcdefgh", 2, {.pause_each = true});
    const auto* waiting = h.first_frame([](const dptest::Frame& f) {
        return dptest::row_text(f.screen, 25, 1, 79) == stage::resume_prompt;
    });
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(row_text(waiting->screen, 5, 1, 8), "ab      ");
    EXPECT_EQ(row_text(h.screen(), 5, 1, 8), "abcdefgh");
    EXPECT_EQ(h.tick(), 200 + 5 * 2);
}

}  // namespace

// The opening scenes on the headless backend: the notice screen and its
// wait for the SPACEBAR, the six introduction sentences with their pause
// checks, and the file-loading screen with the date typed into its prompt.
#include "opening_closing/opening.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "headless.h"
#include "opening_closing/maker_texts.h"
#include "stage/narrator.h"
#include "opening_closing/opening_texts.h"

namespace {

using dptest::bg_at;
using dptest::fg_at;
using dptest::row_text;

constexpr std::int64_t space_tick = 30;  // the viewer presses the SPACEBAR here
constexpr std::int64_t intro_ticks = 620;

class OpeningTest : public ::testing::Test {
protected:
    void SetUp() override { h.start(); }

    // The last frame presented at `tick`; fails when there is none.
    const console::Screen& frame_at(std::int64_t tick) const {
        const dptest::Frame* found = nullptr;
        for (const auto& f : h.frames)
            if (f.tick == tick) found = &f;
        if (!found) throw std::runtime_error("no frame at tick " + std::to_string(tick));
        return found->screen;
    }

    // Runs the opening with only the SPACEBAR pressed, keeping every frame.
    stage::Scene run_plain() {
        h.key(space_tick, " ");
        h.keep_frames();
        return opening_closing::run_opening(h.demo);
    }

    dptest::HeadlessDemo h;
};

// Row 25 holds `text` from column 6 in black on cyan.
void expect_status_line(const console::Screen& s, std::string_view text) {
    EXPECT_EQ(row_text(s, 25, 6, static_cast<int>(text.size())), text);
    for (int c = 6; c < 6 + static_cast<int>(text.size()); ++c) {
        ASSERT_EQ(fg_at(s, 25, c), 0) << c;
        ASSERT_EQ(bg_at(s, 25, c), 3) << c;
    }
}

// The full-screen double frame's outline, light red on blue.
void expect_double_frame(const console::Screen& s) {
    EXPECT_EQ(s.read_char(1, 1), 201);
    EXPECT_EQ(s.read_char(1, 80), 187);
    EXPECT_EQ(s.read_char(23, 1), 200);
    EXPECT_EQ(s.read_char(23, 80), 188);
    EXPECT_EQ(row_text(s, 1, 2, 78), std::string(78, static_cast<char>(205)));
    EXPECT_EQ(row_text(s, 23, 2, 78), std::string(78, static_cast<char>(205)));
    for (int r = 2; r <= 22; ++r) {
        EXPECT_EQ(s.read_char(r, 1), 186) << r;
        EXPECT_EQ(s.read_char(r, 80), 186) << r;
    }
    for (int c : {1, 40, 80}) {
        EXPECT_EQ(fg_at(s, 1, c), 12);
        EXPECT_EQ(bg_at(s, 23, c), 1);
    }
}

TEST_F(OpeningTest, NoticeScreenWaitsForTheSpacebarAndIgnoresOtherKeys) {
    h.key(5, "\r");
    h.key(6, "a");
    h.key(7, std::string("\0;", 2));  // F1
    h.key(space_tick, " ");
    h.keep_frames();
    EXPECT_EQ(opening_closing::run_opening(h.demo), stage::Scene::load_schedule);

    // The wait sleeps on the keyboard: one frame for each key it takes.
    std::size_t waiting = 0;
    for (const auto& f : h.frames) waiting += f.tick < space_tick;
    EXPECT_LE(waiting, 4u);

    const auto& s = frame_at(7);
    expect_double_frame(s);
    EXPECT_EQ(row_text(s, 6, 12, 31), opening_closing::instruction_1);
    EXPECT_EQ(row_text(s, 8, 15, 44), opening_closing::instruction_2);
    EXPECT_EQ(row_text(s, 10, 15, 48), opening_closing::instruction_3);
    EXPECT_EQ(row_text(s, 12, 15, 40), opening_closing::instruction_4);
    EXPECT_EQ(row_text(s, 20, 15, 54), opening_closing::instruction_5);
    EXPECT_EQ(row_text(s, 21, 15, 51), opening_closing::instruction_6);
    EXPECT_EQ(fg_at(s, 6, 13), 7);
    EXPECT_EQ(bg_at(s, 6, 13), 1);
    EXPECT_EQ(row_text(s, 14, 25, 35), " Press the spacebar now to resume. ");
    EXPECT_EQ(fg_at(s, 14, 35), 7);
    EXPECT_EQ(fg_at(s, 14, 36), 15);
    EXPECT_EQ(fg_at(s, 14, 43), 15);
    EXPECT_EQ(fg_at(s, 14, 44), 7);
    expect_status_line(s, opening_closing::maker_notice);
}

TEST_F(OpeningTest, SpacebarClearsTheInstructionsButKeepsTheFrame) {
    run_plain();

    const auto& s = frame_at(space_tick);
    expect_double_frame(s);
    for (int r = 2; r <= 22; ++r) {
        EXPECT_EQ(row_text(s, r, 2, 78), std::string(78, ' ')) << "row " << r;
        EXPECT_EQ(bg_at(s, r, 40), 1);
    }
    expect_status_line(s, opening_closing::control_line);
}

TEST_F(OpeningTest, SixSentencesLandOnTheirRowsAndTake620Ticks) {
    run_plain();

    // The first character appears after its delay of 2 ticks.
    EXPECT_EQ(frame_at(space_tick).read_char(11, 12), ' ');
    EXPECT_EQ(frame_at(space_tick + 2).read_char(11, 12), 'T');

    const auto& last = opening_closing::intro_sentences.back().text;
    const auto* done = h.first_frame([&](const dptest::Frame& f) {
        return row_text(f.screen, 18, 12, static_cast<int>(last.size())) == last;
    });
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->tick, space_tick + intro_ticks);

    for (const auto& sentence : opening_closing::intro_sentences) {
        const int len = static_cast<int>(sentence.text.size());
        EXPECT_EQ(row_text(done->screen, sentence.row, 11, len + 2), " " + std::string(sentence.text) + " ");
        EXPECT_EQ(fg_at(done->screen, sentence.row, 12), 7);
        EXPECT_EQ(bg_at(done->screen, sentence.row, 12), 1);
    }
}

// Enter pressed while a text is typed is taken by the next pause check:
// the text it interrupted is finished, nothing after that check runs.
TEST_F(OpeningTest, EnterAtAPauseCheckAbandonsTheOpening) {
    struct Case {
        const char* when;
        std::int64_t enter_at;  // ticks after the SPACEBAR
        int finished_row;       // row whose sentence is complete
        int untouched_row;      // row where the next sentence would start
    };
    const Case cases[] = {
        {"during sentence 1", 10, 11, 13},
        {"during sentence 2", 130, 13, 14},
        {"during sentence 3", 250, 14, 15},
        {"during sentence 6", 600, 18, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        dptest::HeadlessDemo d;
        d.start();
        d.key(space_tick, " ");
        d.key(space_tick + c.enter_at, "\r");
        EXPECT_THROW(opening_closing::run_opening(d.demo), stage::Abandon);
        const auto& s = d.screen();
        for (const auto& sentence : opening_closing::intro_sentences) {
            const auto typed = row_text(s, sentence.row, 12, static_cast<int>(sentence.text.size()));
            if (sentence.row <= c.finished_row) {
                EXPECT_EQ(typed, sentence.text);
            } else if (sentence.row == c.untouched_row) {
                EXPECT_EQ(typed, std::string(sentence.text.size(), ' '));
            }
        }
        EXPECT_EQ(row_text(s, 25, 6, 70), opening_closing::control_line);  // no loading screen yet
        EXPECT_TRUE(d.demo.state.model.file_date.empty());
    }

    // During the date: the check after it sees Enter; the date is not taken.
    dptest::HeadlessDemo d;
    d.start();
    d.key(space_tick, " ");
    d.key(space_tick + 650, "\r");
    EXPECT_THROW(opening_closing::run_opening(d.demo), stage::Abandon);
    EXPECT_EQ(row_text(d.screen(), 13, 45, 8), "09-09-99");
    EXPECT_TRUE(d.demo.state.model.file_date.empty());
}

// A suspension after sentence 1 holds the cursor where sentence 2 starts.
TEST_F(OpeningTest, SuspensionBetweenSentencesResumesAtTheNextSentence) {
    h.key(space_tick, " ");
    h.key(space_tick + 10, " ");   // taken after sentence 1
    h.key(space_tick + 300, "\r"); // ignored while suspended
    h.key(space_tick + 400, " ");  // resumes
    h.keep_frames();
    EXPECT_EQ(opening_closing::run_opening(h.demo), stage::Scene::load_schedule);

    const auto& held = frame_at(space_tick + 300);
    EXPECT_EQ(row_text(held, 25, 1, 79), stage::resume_prompt);
    EXPECT_EQ(row_text(held, 13, 12, 5), "     ");
    const auto& resumed = frame_at(space_tick + 402);
    EXPECT_EQ(resumed.read_char(13, 12), 'W');
    EXPECT_EQ(row_text(resumed, 25, 1, 79), stage::suspend_hint);
}

TEST_F(OpeningTest, LoadingScreenShowsTitleHintAndLoadingKeys) {
    h.demo.state.model.screen_id = 600;
    run_plain();
    EXPECT_EQ(h.demo.state.model.prev_screen_id, 600);
    EXPECT_EQ(h.demo.state.model.screen_id, 1700);

    const auto* shown = h.first_frame([](const dptest::Frame& f) {
        return row_text(f.screen, 8, 30, 20) == opening_closing::loading_title;
    });
    ASSERT_NE(shown, nullptr);
    const auto& s = shown->screen;
    EXPECT_EQ(shown->tick, space_tick + intro_ticks + 10);

    // Block frame, with the F7 hint over its bottom edge in columns 28-53.
    EXPECT_EQ(s.read_char(1, 1), 220);
    EXPECT_EQ(s.read_char(12, 80), 222);
    EXPECT_EQ(s.read_char(23, 27), 223);
    EXPECT_EQ(s.read_char(23, 54), 223);
    EXPECT_EQ(row_text(s, 23, 28, 26), " PRESS (F7) for Directory ");
    EXPECT_EQ(fg_at(s, 23, 34), 11);
    EXPECT_EQ(fg_at(s, 23, 35), 15);
    EXPECT_EQ(fg_at(s, 23, 38), 15);
    EXPECT_EQ(fg_at(s, 23, 39), 7);
    EXPECT_EQ(fg_at(s, 8, 30), 11);
    EXPECT_EQ(row_text(s, 13, 26, 36), opening_closing::date_prompt);

    // Row 25: the loading keys in black on cyan, the control line gone.
    expect_status_line(s, std::string(opening_closing::loading_keys_1) + std::string(opening_closing::loading_keys_2));
    EXPECT_EQ(row_text(s, 25, 1, 5), "     ");
    EXPECT_EQ(row_text(s, 25, 76, 5), "     ");
    EXPECT_EQ(bg_at(s, 25, 1), 1);
    EXPECT_EQ(bg_at(s, 25, 80), 1);
}

TEST_F(OpeningTest, DateIsTypedOverThePlaceholderOneCharacterPer10Ticks) {
    h.key(space_tick, " ");
    h.keep_frames();
    EXPECT_EQ(h.run(stage::Scene::opening, stage::Scene::load_schedule), stage::Scene::load_schedule);
    EXPECT_EQ(h.demo.state.model.file_date, "09-09-99");

    const std::string date(opening_closing::typed_date);
    const std::string placeholder = "00-00-00";
    const auto* first = h.first_frame([](const dptest::Frame& f) { return fg_at(f.screen, 13, 45) == 15; });
    ASSERT_NE(first, nullptr);
    const std::int64_t start = first->tick - 10;  // the frame before the first character
    EXPECT_EQ(start, space_tick + intro_ticks + 10 + 2);

    for (int k = 0; k <= 8; ++k) {
        SCOPED_TRACE("characters typed: " + std::to_string(k));
        const auto& s = frame_at(start + 10 * k);
        const auto k_chars = static_cast<std::size_t>(k);
        EXPECT_EQ(row_text(s, 13, 45, 8), date.substr(0, k_chars) + placeholder.substr(k_chars));
        for (int i = 0; i < 8; ++i) EXPECT_EQ(fg_at(s, 13, 45 + i), i < k ? 15 : 7) << i;
        EXPECT_EQ(row_text(s, 13, 26, 19), "Enter file date    ");
        EXPECT_EQ(row_text(s, 13, 53, 9), "         ");
    }
}

}  // namespace

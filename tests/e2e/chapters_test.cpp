// Chapters of a pass: where each begins (checked against what the viewer
// sees there), the markers a recording carries for them, a run started at
// each chapter, and a kiosk that starts and restarts by itself while keys
// still steer it. All on the headless backend's virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/presentation.h"
#include "app/program.h"
#include "cast_reader.h"
#include "console/core/headless_backend.h"
#include "headless.h"
#include "sample_data.h"

namespace {

using dptest::frame_hash;
using dptest::row_text;

// The chapters as the viewer is told their names, in order.
const std::vector<std::string> chapter_labels = {
    "The opening",     "Loading the week", "The grid",           "Personnel",      "Shifts",
    "Departments",     "Messages",         "Editing shifts",     "The analysis",   "The master schedule",
    "The comparison",  "The corrections",  "The contact screen",
};

using keys_t = std::vector<std::pair<std::int64_t, std::string>>;

// One frame shown by a presentation, with what it knew then.
struct Shown {
    std::int64_t tick;
    console::Screen screen;
    std::optional<std::size_t> chapter;
    int pass;
};

// Runs a presentation on the sample weeks with `keys` and keeps its frames.
std::vector<Shown> present(app::PresentOptions options, const std::vector<std::pair<std::int64_t, std::string>>& keys) {
    console::HeadlessBackend backend;
    for (const auto& [tick, key] : keys) backend.script().add(tick, key);
    app::Presentation shown(backend, options);
    std::vector<Shown> frames;
    backend.add_observer([&](const console::Screen& s, std::int64_t t) {
        frames.push_back({t, s, shown.chapter(), shown.pass()});
    });
    shown.run();
    return frames;
}

// Index of the first frame of each chapter met, in order.
std::vector<std::size_t> chapter_starts(const std::vector<Shown>& frames) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].chapter && (starts.empty() || frames[starts.back()].chapter != frames[i].chapter ||
                                  frames[starts.back()].pass != frames[i].pass))
            starts.push_back(i);
    return starts;
}

bool has(const console::Screen& s, int row, int col, const std::string& text) {
    return row_text(s, row, col, static_cast<int>(text.size())) == text;
}
bool row_has(const console::Screen& s, int row, const std::string& text) {
    return row_text(s, row).find(text) != std::string::npos;
}

class Chapters : public ::testing::Test {
protected:
    void SetUp() override {
        dptest::copy_sample_weeks(dir.path());
        whole = present({}, {{0, " "}});
        starts = chapter_starts(whole);
    }
    // A headless recording made by the program with `args` added, read back.
    dptest::Cast record(const std::vector<std::string>& args) const {
        const std::string path = dir.path() + "/pass.cast";
        std::vector<std::string> all = {"--headless", "--overwrite", "--record", path};
        all.insert(all.end(), args.begin(), args.end());
        const auto parsed = app::parse_options(all);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(app::run_program(parsed.options), 0);
        return dptest::read_cast(dptest::read_file(path));
    }
    static std::vector<std::string> marker_labels(const dptest::Cast& cast) {
        std::vector<std::string> labels;
        for (const auto& m : cast.markers) labels.push_back(m.data);
        return labels;
    }

    dptest::TempDir dir;
    std::vector<Shown> whole;  // one undisturbed pass
    std::vector<std::size_t> starts;
};

// Each chapter begins on the frame where the viewer first sees it: what
// marks it is on that frame and was not on the one before, at the tick the
// pass's timing puts it (the loading screen, for one, after the six
// introduction sentences' 620 ticks and a wait of 10). A boundary moved by
// a line of narration moves the tick.
TEST_F(Chapters, EachBeginsWhereTheViewerSeesItBegin) {
    ASSERT_EQ(starts.size(), chapter_labels.size());
    const std::string key_bar = " F1 MENU  F2 SAVE  F3 CHECK  F4 LOAD  F5 PRINT  F6 QUIT  F8 ESC  F9 + F10 HELP ";
    // The changes menu with the item about to be chosen highlighted (0 on 7).
    auto menu_item = [](int row, const std::string& text) {
        return [row, text](const console::Screen& s) {
            return has(s, 5, 35, "Changes Screen") && has(s, row, 35, text) && dptest::bg_at(s, row, 37) == 7;
        };
    };
    // The narration line typed last on a panel row.
    auto narrated = [](int row, int col, const std::string& text) {
        return [=](const console::Screen& s) { return has(s, row, col, text); };
    };
    struct Case {
        std::string label;
        std::int64_t first_tick;                                 // the tick of the chapter's first frame
        std::function<bool(const console::Screen&)> on_first;    // holds on the chapter's first frame...
        std::function<bool(const console::Screen&)> on_before;   // ... and this on the frame before
    };
    const auto fresh = [](const std::function<bool(const console::Screen&)>& p) {
        return [p](const console::Screen& s) { return !p(s); };
    };
    const auto loading_title = narrated(8, 30, "FILE LOADING ROUTINE");
    const auto bar = narrated(25, 1, key_bar);
    const auto last_key = narrated(2, 73, "/");  // person 1's Saturday station, the last key on the week
    const auto master_announced = narrated(20, 6, "To demonstrate, here is the master schedule for Pharmacy 1127");
    const auto reload_announced = narrated(20, 8, "To demonstrate, we will reload the schedule for 1127 of 09-09-99");
    const std::vector<Case> cases = {
        {"The opening", 0, narrated(6, 12, " At anytime during the program:"), nullptr},
        {"Loading the week", 630, loading_title, fresh(loading_title)},
        {"The grid", 722, bar, fresh(bar)},
        {"Personnel", 954, menu_item(7, " Personnel   "), fresh(menu_item(7, " Personnel   "))},
        {"Shifts", 1631, menu_item(8, " Hours/Shifts"), fresh(menu_item(8, " Hours/Shifts"))},
        {"Departments", 2112, menu_item(9, " Departments "), fresh(menu_item(9, " Departments "))},
        {"Messages", 2495, menu_item(10, " Messages    "), fresh(menu_item(10, " Messages    "))},
        {"Editing shifts", 2664, menu_item(11, " Scheduling "), fresh(menu_item(11, " Scheduling "))},
        // The last key is still the editing's; the analysis begins with its panel.
        {"The analysis", 3425, [&](const console::Screen& s) { return last_key(s) && has(s, 12, 5, std::string(70, ' ')); },
         last_key},
        // The master and the week again are loaded on a cleared screen.
        {"The master schedule", 5133, fresh(master_announced), master_announced},
        {"The comparison", 6809, fresh(reload_announced), reload_announced},
        // The highlighted window and the empty lines the viewer looks at it
        // through are the comparison's; the corrections begin with line 21.
        {"The corrections", 7123,
         [](const console::Screen& s) {
             return row_has(s, 25, "Descrepancies are Hylited") && has(s, 20, 5, std::string(73, ' ')) &&
                    has(s, 21, 5, std::string(73, ' '));
         },
         [](const console::Screen& s) { return row_has(s, 25, "Descrepancies are Hylited"); }},
        {"The contact screen", 8031, [](const console::Screen& s) { return s.read_char(10, 2) == 201 && dptest::bg_at(s, 12, 40) == 3; },
         [](const console::Screen& s) {
             return has(s, 21, 8, "which you can printout, post, or transmit to another computer.");
         }},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.label);
        const Shown& first = whole[starts[k]];
        ASSERT_TRUE(first.chapter);
        EXPECT_EQ(std::string(app::chapters[*first.chapter].label), c.label);
        EXPECT_EQ(first.tick, c.first_tick);
        EXPECT_TRUE(c.on_first(first.screen)) << dptest::screen_text(first.screen);
        if (c.on_before) {
            const Shown& before = whole[starts[k] - 1];
            EXPECT_TRUE(c.on_before(before.screen)) << dptest::screen_text(before.screen);
        }
    }
    EXPECT_EQ(whole[starts[0]].tick, 0);
}

// A recording carries one marker per chapter, labelled and in order, at the
// time of the chapter's first frame; one started later carries the rest.
TEST_F(Chapters, RecordingsMarkEveryChapterAtItsFirstFrame) {
    struct Case {
        std::vector<std::string> args;
        std::size_t first;  // the chapter the recording starts with
    };
    const std::vector<Case> cases = {{{}, 0}, {{"--start-at", "comparison"}, 10}, {{"--start-at", "3"}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const dptest::Cast cast = record(c.args);
        ASSERT_EQ(cast.error, "");
        ASSERT_FALSE(cast.markers.empty());
        const std::vector<std::string> labels = marker_labels(cast);
        EXPECT_EQ(labels, std::vector<std::string>(chapter_labels.begin() + static_cast<long>(c.first), chapter_labels.end()));
        const std::int64_t skipped = whole[starts[c.first]].tick;
        for (std::size_t i = 0; i < cast.markers.size(); ++i) {
            const double ticks = cast.markers[i].time * 18.2 + static_cast<double>(skipped);
            EXPECT_NEAR(ticks, static_cast<double>(whole[starts[c.first + i]].tick), 1e-3) << labels[i];
        }
        EXPECT_EQ(cast.markers.front().time, 0.0);
    }
}

// Each pass of a recording has its own markers, a pass abandoned early too.
TEST_F(Chapters, EveryPassOfARecordingIsMarked) {
    // Enter during the introduction abandons the first pass; the kiosk's
    // prompt starts the second, which runs whole.
    const dptest::Cast cast = record({"--kiosk", "--passes", "2", "--keys", "0:SPACE,100:ENTER"});
    ASSERT_EQ(cast.error, "");
    const std::vector<std::string> labels = marker_labels(cast);
    std::vector<std::string> expected = {"The opening"};
    expected.insert(expected.end(), chapter_labels.begin(), chapter_labels.end());
    EXPECT_EQ(labels, expected);
    ASSERT_EQ(cast.markers.size(), 14u);
    const double second_pass = cast.markers[1].time;
    EXPECT_GT(second_pass, static_cast<double>(app::kiosk_prompt_ticks) / 18.2);
    EXPECT_NEAR(cast.markers[2].time - second_pass,
                static_cast<double>(whole[starts[1]].tick + app::kiosk_notice_ticks) / 18.2, 1e-3);
}

// Started at any chapter, the first frame is that chapter's first frame in
// a whole pass, shown at once, and the rest of the pass follows frame for
// frame at the same pace.
TEST_F(Chapters, StartAtEveryChapterShowsItsFirstFrameAndGoesOn) {
    ASSERT_EQ(starts.size(), app::chapters.size());
    for (std::size_t k = 0; k < app::chapters.size(); ++k) {
        SCOPED_TRACE(chapter_labels[k]);
        // The SPACEBAR of the notice screen is pressed by the run ahead, or
        // by the viewer when the run starts at the opening.
        const std::vector<Shown> got = present({k, false, std::nullopt}, k == 0 ? keys_t{{0, " "}} : keys_t{});
        const std::size_t from = starts[k];
        ASSERT_EQ(got.size(), whole.size() - from);
        EXPECT_EQ(got.front().tick, 0);
        EXPECT_EQ(got.front().chapter, k);
        const std::int64_t skipped = whole[from].tick;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(frame_hash(got[i].screen), frame_hash(whole[from + i].screen)) << "frame " << i;
            ASSERT_EQ(got[i].tick + skipped, whole[from + i].tick) << "frame " << i;
        }
    }
}

// A kiosk with no key: the notice screen goes on by itself after 10 s (182
// ticks), the run-again prompt answers R after 15 s (273 ticks), and each
// pass is the undisturbed pass, until the passes asked for have run.
TEST_F(Chapters, KioskStartsAndRestartsWithNoKey) {
    const std::vector<Shown> got = present({0, true, 2}, {});
    ASSERT_EQ(got.size(), 2 * whole.size());
    const std::int64_t prompt = whole.back().tick + app::kiosk_notice_ticks;  // the first pass's prompt
    for (std::size_t i = 0; i < got.size(); ++i) {
        const std::size_t j = i % whole.size();
        const std::int64_t shift =
            (i >= whole.size() ? prompt + app::kiosk_prompt_ticks : 0) + (j > 0 ? app::kiosk_notice_ticks : 0);
        ASSERT_EQ(frame_hash(got[i].screen), frame_hash(whole[j].screen)) << "frame " << i;
        ASSERT_EQ(got[i].tick, whole[j].tick + shift) << "frame " << i;
    }
    EXPECT_EQ(got.back().pass, 2);
    EXPECT_EQ(row_text(got.back().screen, 21, 25, 35), "Run demo again or Quit ?   (R/Q) R ");
}

// Keys steer a kiosk as usual; only the notice screen's wait and the
// run-again prompt answer themselves, never a suspension.
TEST_F(Chapters, KioskKeysStillSteer) {
    const std::int64_t end = whole.back().tick;  // the prompt of an undisturbed pass
    const std::int64_t middle = whole[starts[5]].tick + 100;
    struct Case {
        std::string name;
        std::vector<std::pair<std::int64_t, std::string>> keys;
        std::function<void(const std::vector<Shown>&)> check;
    };
    // Tick of the first frame of pass 2, or -1.
    auto second_pass = [](const std::vector<Shown>& f) -> std::int64_t {
        for (const auto& s : f)
            if (s.pass == 2) return s.tick;
        return -1;
    };
    const std::vector<Case> cases = {
        {"the SPACEBAR starts the notice screen early", {{50, " "}},
         [&](const std::vector<Shown>& f) {
             ASSERT_GT(f.size(), 1u);
             EXPECT_EQ(f[1].tick, 50);
             EXPECT_EQ(frame_hash(f[1].screen), frame_hash(whole[1].screen));
         }},
        {"another key on the notice screen is ignored", {{20, "x"}, {21, "\r"}},
         [&](const std::vector<Shown>& f) {
             // The notice screen stays until the first frame of the introduction.
             std::size_t i = 0;
             while (i < f.size() && frame_hash(f[i].screen) == frame_hash(f[0].screen)) ++i;
             ASSERT_LT(i, f.size());
             EXPECT_EQ(f[i].tick, app::kiosk_notice_ticks);
             EXPECT_EQ(frame_hash(f[i].screen), frame_hash(whole[1].screen));
         }},
        {"Enter abandons, and the prompt restarts by itself", {{0, " "}, {middle, "\r"}},
         [&](const std::vector<Shown>& f) {
             std::int64_t asked = -1;
             for (const auto& s : f)
                 if (s.pass == 1 && row_text(s.screen, 21, 25, 35) == "Run demo again or Quit ?   (R/Q) R ") {
                     asked = s.tick;
                     break;
                 }
             ASSERT_GT(asked, middle);
             EXPECT_LT(asked, middle + 200);
             EXPECT_EQ(second_pass(f), asked + app::kiosk_prompt_ticks);
         }},
        {"Q at the prompt ends the run", {{0, " "}, {end + 100, "Q"}},
         [&](const std::vector<Shown>& f) {
             EXPECT_EQ(f.size(), whole.size());
             EXPECT_EQ(second_pass(f), -1);
         }},
        {"R at the prompt restarts at once", {{0, " "}, {end + 100, "R"}, {end + 100, " "}},
         [&](const std::vector<Shown>& f) { EXPECT_EQ(second_pass(f), end + 100); }},
        // The key script runs out while suspended: the run ends there.
        {"a suspension in the introduction waits for the SPACEBAR", {{0, " "}, {300, " "}},
         [&](const std::vector<Shown>& f) {
             EXPECT_EQ(row_text(f.back().screen, 25, 28, 29), "Press the spacebar to resume.");
             EXPECT_LT(f.back().tick, whole[starts[1]].tick);
         }},
        {"a suspension later waits for the SPACEBAR", {{0, " "}, {middle, " "}},
         [&](const std::vector<Shown>& f) {
             EXPECT_EQ(row_text(f.back().screen, 25, 28, 29), "Press the spacebar to resume.");
             EXPECT_LT(f.back().tick, end);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(present({0, true, 3}, c.keys));
    }
}

}  // namespace

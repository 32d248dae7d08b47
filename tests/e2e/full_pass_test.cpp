// End-to-end: whole passes of the demonstration on the headless backend
// with the sample weeks, checked at the milestones of the script, repeated
// after "R", and abandoned with Enter in every stage.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "headless.h"
#include "opening_closing/closing.h"
#include "app/scene_sequence.h"
#include "stage/narrator.h"

namespace {

using dptest::HeadlessDemo;
using dptest::frame_hash;
using dptest::row_text;

// What a test keeps of one presented frame.
struct Seen {
    std::int64_t tick;
    std::uint64_t hash;
    int phase;
    int screen_id;
};

// A headless demonstration in a directory holding the two sample weeks.
class FullPass : public ::testing::Test {
protected:
    void SetUp() override {
        dir.copy(std::string(DP_DATA) + "/09-09-99.SCH", "09-09-99.SCH");
        dir.copy(std::string(DP_DATA) + "/MASTER.SCH", "MASTER.SCH");
        h.backend.add_observer([this](const console::Screen& s, std::int64_t t) {
            seen.push_back({t, frame_hash(s), h.demo.state.scene.script_phase, h.demo.state.model.screen_id});
            if (keep) frames.push_back({s, t});
        });
    }
    // Runs until the key script is exhausted (the run-again prompt's wait).
    void run() { h.run(stage::Scene::startup); }
    // Hashes and relative ticks of the frames from index `from` to `to`.
    std::vector<std::pair<std::int64_t, std::uint64_t>> pass(std::size_t from, std::size_t to) const {
        std::vector<std::pair<std::int64_t, std::uint64_t>> out;
        for (std::size_t i = from; i < to; ++i) out.emplace_back(seen[i].tick - seen[from].tick, seen[i].hash);
        return out;
    }

    dptest::TempDir dir;
    HeadlessDemo h;
    std::vector<Seen> seen;
    std::vector<dptest::Frame> frames;
    bool keep = true;
};

TEST_F(FullPass, MilestonesOfOnePass) {
    h.key(0, " ");
    const auto start = std::chrono::steady_clock::now();
    run();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(frames.empty());
    std::cout << "one pass: " << h.tick() << " ticks (" << static_cast<double>(h.tick()) / 18.2 << " s at 18.2 Hz), "
              << frames.size() << " frames, "
              << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()
              << " ms on the virtual clock\n";

    // The phase letter passes through every code from "A" to "^".
    std::set<int> phases;
    for (const auto& s : seen) phases.insert(s.phase);
    for (int p = 'A'; p <= '^'; ++p) EXPECT_TRUE(phases.count(p)) << "phase " << char(p);

    // The tour's screens in order, then the grid.
    std::vector<int> order;
    for (const auto& s : seen)
        if (order.empty() || order.back() != s.screen_id) order.push_back(s.screen_id);
    auto first_index = [&](int id) {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == id) return static_cast<int>(i);
        return -1;
    };
    const int personnel = first_index(2500), shifts = first_index(2470), stations = first_index(1612),
              messages = first_index(2200);
    ASSERT_GE(personnel, 0);
    EXPECT_LT(personnel, shifts);
    EXPECT_LT(shifts, stations);
    EXPECT_LT(stations, messages);

    auto frame_where = [&](auto pred) -> const dptest::Frame* {
        for (const auto& f : frames)
            if (pred(f.screen)) return &f;
        return nullptr;
    };
    auto row_has = [](const console::Screen& s, int row, const std::string& text) {
        return row_text(s, row).find(text) != std::string::npos;
    };

    // Three analysis windows: plain, recording, comparing.
    std::vector<const dptest::Frame*> windows;
    for (const auto& f : frames)
        if (row_has(f.screen, 25, "Press any key to continue") &&
            (windows.empty() || !row_has(windows.back()->screen, 25, "Press any key to continue") ||
             f.tick > windows.back()->tick + 400))
            windows.push_back(&f);
    const dptest::Frame* comparing =
        frame_where([&](const console::Screen& s) { return row_has(s, 25, "Descrepancies are Hylited "); });
    ASSERT_NE(comparing, nullptr);
    const dptest::Frame* plain =
        frame_where([&](const console::Screen& s) { return row_has(s, 25, "Press any key to continue"); });
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(row_has(plain->screen, 25, "Descrepancies"));
    EXPECT_LT(plain->tick, comparing->tick);

    // Highlighted figures: exactly Floor's evening counts of Sunday to Tuesday.
    std::set<std::pair<int, int>> highlighted;
    for (int r = 10; r <= 15; ++r)
        for (int c = 12; c <= 71; ++c)  // the day figures, not the legend
            if (dptest::fg_at(comparing->screen, r, c) == 14 && dptest::bg_at(comparing->screen, r, c) == 3 &&
                comparing->screen.read_char(r, c) != ' ')
                highlighted.insert({r, c});
    const std::set<std::pair<int, int>> floor_evenings = {{14, 15}, {14, 24}, {14, 33}};
    EXPECT_EQ(highlighted, floor_evenings) << dptest::screen_text(comparing->screen);

    // After the band is restored: no window on rows 10-17, analysis lines on 24 and 25.
    const dptest::Frame* restored = nullptr;
    for (const auto& f : frames)
        if (f.tick > comparing->tick && !row_has(f.screen, 10, "  ") == false &&
            dptest::bg_at(f.screen, 12, 40) == 1 && row_has(f.screen, 25, "Press any key")) {
            restored = &f;
            break;
        }
    ASSERT_NE(restored, nullptr);
    for (int r = 10; r <= 17; ++r)
        for (int c = 2; c <= 78; ++c) ASSERT_NE(dptest::bg_at(restored->screen, r, c), 3) << r << "," << c;
    EXPECT_TRUE(row_has(restored->screen, 24, "Hours/day"));

    // The corrections: person 15's Sunday to Tuesday with "m" and "." in bright white.
    const dptest::Frame* contact = frame_where([&](const console::Screen& s) {
        return s.read_char(10, 2) == 201 && dptest::bg_at(s, 10, 2) == 3;
    });
    ASSERT_NE(contact, nullptr);
    const auto& m = h.demo.state.model;
    const std::string evening = m.shift_text[45];
    ASSERT_EQ(evening.size(), 7u);
    const dptest::Frame* before_contact = nullptr;
    for (const auto& f : frames)
        if (f.tick < contact->tick) before_contact = &f;
    ASSERT_NE(before_contact, nullptr);
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        const int col = 9 * d + 3;
        EXPECT_EQ(row_text(before_contact->screen, 16, col, 7), evening);
        EXPECT_EQ(dptest::fg_at(before_contact->screen, 16, col), 15);
        EXPECT_EQ(before_contact->screen.read_char(16, col + 7), '.');
        EXPECT_EQ(dptest::fg_at(before_contact->screen, 16, col + 7), 15);
    }

    // The pass ends at the run-again prompt.
    EXPECT_EQ(row_text(h.screen(), 21, 25, 35), opening_closing::run_again_text);
    EXPECT_LT(elapsed, std::chrono::seconds(1));
}

TEST_F(FullPass, SecondPassAfterRPresentsTheSameFrames) {
    keep = false;
    const std::int64_t later = 10'000'000;
    h.key(0, " ");
    h.key(later, "R");
    h.key(later, " ");
    run();
    std::size_t split = 0;
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i].tick >= later) {
            split = i;
            break;
        }
    ASSERT_GT(split, 0u);
    // The first pass's frames run up to its run-again prompt (the last frame before the split).
    auto first = pass(0, split);
    auto second = pass(split, seen.size());
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i;
}

// The SPACEBAR during a pair of master lines suspends at the pause check
// right after the pair: at tick 5860, during the wait after lines 5 and 6,
// the resume prompt comes on the next tick, over the grid and its panel,
// before the recording analysis window is drawn.
TEST_F(FullPass, SpacebarAfterAMasterPairSuspendsBeforeTheWindow) {
    h.key(0, " ");
    h.key(5860, " ");
    run();
    const dptest::Frame* suspended = nullptr;
    for (const auto& f : frames)
        if (row_text(f.screen, 25, 1, 79) == stage::resume_prompt) {
            suspended = &f;
            break;
        }
    ASSERT_NE(suspended, nullptr);
    EXPECT_EQ(suspended->tick, 5861);
    const console::Screen& s = suspended->screen;
    EXPECT_EQ(row_text(s, 10, 1, 20), "Cashier 3  10a-6pm* ");
    EXPECT_EQ(row_text(s, 20, 8, 65), "Then add shifts for stocking, ordering, and maintenance according");
    EXPECT_EQ(row_text(s, 21, 8, 27), "to the needs of your store.");
}

// Enter within every stage leads to the run-again prompt, and
// "R" there starts a pass that is frame for frame the undisturbed one.
TEST_F(FullPass, EnterInEveryStageAbandonsAndRestartsCleanly) {
    keep = false;
    h.key(0, " ");
    run();
    const std::vector<Seen> reference = seen;
    const auto clean = pass(0, reference.size());
    std::map<int, std::pair<std::int64_t, std::int64_t>> stage_ticks;  // phase -> first, last tick
    for (const auto& s : reference) {
        auto [it, fresh] = stage_ticks.try_emplace(s.phase, s.tick, s.tick);
        if (!fresh) it->second.second = s.tick;
    }
    ASSERT_EQ(stage_ticks.size(), static_cast<std::size_t>('^' - 'A' + 1));
    for (const auto& [phase, ticks] : stage_ticks) {
        SCOPED_TRACE(std::string("phase ") + static_cast<char>(phase));
        // A quarter into the stage: for the last one, before the contact
        // screen, which runs no pause check.
        const std::int64_t middle = ticks.first + (ticks.second - ticks.first) / 4;
        dptest::HeadlessDemo run_h;
        std::vector<Seen> got;
        run_h.backend.add_observer([&](const console::Screen& s, std::int64_t t) {
            got.push_back({t, frame_hash(s), run_h.demo.state.scene.script_phase, 0});
        });
        run_h.key(0, " ");
        run_h.key(middle, "\r");
        run_h.key(middle, "R");
        run_h.key(middle, " ");
        run_h.run(stage::Scene::startup);
        ASSERT_GT(got.size(), clean.size());
        const std::size_t from = got.size() - clean.size();
        EXPECT_LT(got[from - 1].tick, reference.back().tick) << "abandoned before the end";
        for (std::size_t i = 0; i < clean.size(); ++i) {
            ASSERT_EQ(got[from + i].hash, reference[i].hash) << "frame " << i;
            ASSERT_EQ(got[from + i].tick - got[from].tick, clean[i].first) << "frame " << i;
        }
    }
}

}  // namespace

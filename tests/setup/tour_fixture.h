// A small schedule for the set-up screen tests, filled straight into the
// model after start-up, and a reader of the cells that blink.
#pragma once

#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "headless.h"

namespace dptest {

// `people` people named "Person n"; codes A to D defined, B and d in use on
// the week; five stations (the third named with one letter); three messages.
inline void fill_small_schedule(model::ScheduleModel& m, int people = 5) {
    m.person_count = static_cast<std::int16_t>(people);
    for (int p = 1; p <= people; ++p) {
        m.person_name[static_cast<std::size_t>(p)] = "Person " + std::to_string(p);
        m.person_hours[static_cast<std::size_t>(p)] = 16;
        m.cell_code[1][static_cast<std::size_t>(p)] = "A";
        m.cell_code[2][static_cast<std::size_t>(p)] = "B";
    }
    m.total_hours = static_cast<std::int16_t>(16 * people);
    m.shift_count = 4;
    const char* texts[] = {"", "7a-3p", "9a-5p", "11a-7p", "3p-11p"};
    for (int k = 1; k <= 4; ++k) {
        m.shift_text[static_cast<std::size_t>(k)] = texts[k];
        m.shift_hours[static_cast<std::size_t>(k)] = 8;
    }
    m.code_in_use[2] = "B";
    m.code_in_use[36] = "d";
    m.station_count = 5;
    const char* stations[] = {"", "Produce", "Deli", "X", "Meat", "Front end"};
    for (int s = 1; s <= 5; ++s) m.station_name[static_cast<std::size_t>(s)] = stations[s];
    m.message_count = 3;
    m.message_text[1] = "Staff meeting Monday";
    m.message_text[2] = "Inventory Friday night";
    m.message_text[3] = "Wear your badge";
}

// A started demonstration holding the small schedule; `before` keeps the
// model as filled and `t0` the tick the screen starts at.
struct ScreenTest : ::testing::Test {
    void prepare(int people = 5) {
        h.start();
        fill_small_schedule(h.demo.state.model, people);
        before = h.demo.state.model;
        h.keep_frames();
        t0 = h.tick();
    }
    HeadlessDemo h;
    model::ScheduleModel before;
    std::int64_t t0 = 0;
};

// Positions (row, column) of every blinking cell.
inline std::set<std::pair<int, int>> blinking_cells(const console::Screen& s) {
    std::set<std::pair<int, int>> out;
    for (int r = 1; r <= console::Screen::rows; ++r)
        for (int c = 1; c <= console::Screen::cols; ++c)
            if (blink_at(s, r, c)) out.insert({r, c});
    return out;
}

// The cells of `len` columns of one row from `col`.
inline std::set<std::pair<int, int>> cells_of(int row, int col, int len) {
    std::set<std::pair<int, int>> out;
    for (int c = col; c < col + len; ++c) out.insert({row, c});
    return out;
}

}  // namespace dptest

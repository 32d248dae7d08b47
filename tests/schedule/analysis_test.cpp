// The analysis window over a drawn fixture grid: the counts per station and
// day, the hours figures, the master recording and comparison, and what
// the window leaves behind (layout, colours, cursor, phase).
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "schedule/analysis.h"
#include "schedule/grid.h"
#include "schedule_fixture.h"

namespace {

using dptest::bg_at;
using dptest::fg_at;
using dptest::row_text;

// A figure of the window: day, station, and whether it is the evening one.
using Figure = std::tuple<int, int, bool>;

class AnalysisTest : public ::testing::Test {
public:
    void SetUp() override {
        h.start();
        dptest::fill_shift_table(model());
    }
    // Ann: morning at station 1 all week; Ben: evening at station 5 all
    // week; Cat: a mixed week over every station.
    void fill_week() {
        dptest::add_person(model(), "Ann", "AAAAAAA", "*******");
        dptest::add_person(model(), "Ben", "aaaaaaa", ".......");
        dptest::add_person(model(), "Cat", "mAm[^AB", "..*+-,.");
    }
    void draw_and_analyse(int mode) {
        schedule::draw_grid(h.demo);
        model().master_mode = static_cast<std::int16_t>(mode);
        schedule::run_analysis(h.demo);
    }
    // The figures shown in the highlight colour.
    std::set<Figure> highlighted() const {
        std::set<Figure> out;
        for (int s = 1; s <= 5; ++s)
            for (int d = 1; d <= 7; ++d) {
                if (fg_at(h.screen(), 9 + s, 9 * d + 4) == 14) out.insert({d, s, false});
                if (fg_at(h.screen(), 9 + s, 9 * d + 6) == 14) out.insert({d, s, true});
            }
        return out;
    }
    bool discrepancy_note() const { return row_text(h.screen(), 25, 53, 26) == "Descrepancies are Hylited "; }
    model::ScheduleModel& model() { return h.demo.state.model; }
    dptest::HeadlessDemo h;
};

TEST_F(AnalysisTest, MasterModesRecordAndHighlight) {
    struct Case {
        const char* name;
        int mode;
        void (*prepare)(AnalysisTest&);  // runs after the week is drawn
        std::set<Figure> highlighted;
        bool note;
    };
    auto junk_master = [](AnalysisTest& t) {
        for (int d = 1; d <= 7; ++d)
            for (int s = 1; s <= 5; ++s) t.model().master_am[d][s] = t.model().master_pm[d][s] = 9;
    };
    auto record_master = [](AnalysisTest& t) { t.draw_and_analyse(1); };
    auto record_then_drop_sunday_evening = [](AnalysisTest& t) {
        t.draw_and_analyse(1);
        t.model().cell_station[1][2] = '/';  // Ben's Sunday evening leaves station 5
    };
    const Case cases[] = {
        {"no master work", 0, junk_master, {}, false},
        {"recording", 1, junk_master, {}, false},
        {"comparing equal counts", 2, record_master, {}, true},
        {"one evening short on Sunday", 2, record_then_drop_sunday_evening, {{1, 5, true}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fill_week();
        schedule::draw_grid(h.demo);
        c.prepare(*this);
        draw_and_analyse(c.mode);
        EXPECT_EQ(highlighted(), c.highlighted);
        EXPECT_EQ(discrepancy_note(), c.note);
        EXPECT_EQ(model().master_mode, c.mode);  // the scene sets it, never the analysis
        if (c.mode == 1) {
            EXPECT_EQ(model().master_am, model().am_count);
            EXPECT_EQ(model().master_pm, model().pm_count);
        }
    }
}

TEST_F(AnalysisTest, CountsByCodeClassAndStation) {
    fill_week();
    draw_and_analyse(0);
    const auto& m = model();
    // Sunday: Ann morning at 1, Ben and Cat ("m") evening at 5.
    EXPECT_EQ(m.am_count[1][1], 1);
    EXPECT_EQ(m.pm_count[1][5], 2);
    EXPECT_EQ(row_text(h.screen(), 14, 14, 3), " 2 ");
    // Wednesday: Cat's empty cell "[" at station 2 adds hours, counts nobody.
    EXPECT_EQ(m.am_count[4][2], 0);
    EXPECT_EQ(m.pm_count[4][2], 0);
    // Thursday: "^" at station 4 neither.
    EXPECT_EQ(m.am_count[5][4], 0);
    EXPECT_EQ(m.pm_count[5][4], 0);
    EXPECT_EQ(m.station_hours[1], 7 * dptest::hours_A + dptest::hours_m);
    EXPECT_EQ(m.station_hours[2], dptest::hours_empty);
    EXPECT_EQ(m.station_hours[3], dptest::hours_A);
    EXPECT_EQ(m.station_hours[4], dptest::hours_caret);
    EXPECT_EQ(m.station_hours[5], 7 * dptest::hours_a + dptest::hours_m + dptest::hours_A + dptest::hours_B);
    EXPECT_EQ(row_text(h.screen(), 11, 72, 4), " 1  ");  // station 2's hours
    for (int d = 1; d <= 7; ++d) {
        SCOPED_TRACE(d);
        int am = 0, pm = 0;
        for (int s = 1; s <= 5; ++s) {
            am += m.am_count[d][s];
            pm += m.pm_count[d][s];
        }
        EXPECT_EQ(m.day_am_total[d], am);
        EXPECT_EQ(m.day_pm_total[d], pm);
    }
    EXPECT_EQ(m.day_am_total[2], 2);  // Ann at station 1, Cat's "A" at station 5
    EXPECT_EQ(row_text(h.screen(), 15, 3, 10), "Shift Tl. ");
    EXPECT_EQ(row_text(h.screen(), 15, 21, 5), " 2 1 ");  // Monday: 2 morning, 1 evening
    const int week = 7 * (dptest::hours_A + dptest::hours_a) + 2 * dptest::hours_m + dptest::hours_A +
                     dptest::hours_empty + dptest::hours_caret + dptest::hours_A + dptest::hours_B;
    EXPECT_EQ(row_text(h.screen(), 15, 72, 5), " " + std::to_string(week) + " ");
}

TEST_F(AnalysisTest, TwelveMorningPeopleTotalStartsOneColumnLeft) {
    for (int p = 1; p <= 12; ++p) dptest::add_person(model(), "P" + std::to_string(p), "AAAAAAA", " *     ");
    draw_and_analyse(0);
    EXPECT_EQ(model().day_am_total[2], 12);
    EXPECT_EQ(row_text(h.screen(), 15, 20, 4), " 12 ");  // 9d + 2 for Monday
    EXPECT_EQ(row_text(h.screen(), 15, 30, 3), " 0 ");   // Tuesday stays at 9d + 3
    // The station figure keeps its columns: the evening figure's blanks from
    // 9d + 5 cover the morning figure's second digit.
    EXPECT_EQ(row_text(h.screen(), 10, 21, 5), " 1 0 ");
}

TEST_F(AnalysisTest, CellsWithoutStationCountOnlyInHoursPerDay) {
    dptest::add_person(model(), "Ann", "AAaa[[A", "/ / / /");
    schedule::draw_grid(h.demo);
    model().cell_station[1][1] = '/';  // left by the editor: the draw would blank it
    model().cell_station[3][1] = '/';
    model().master_mode = 0;
    schedule::run_analysis(h.demo);
    const auto& m = model();
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(m.station_hours[s], 0) << s;
        for (int d = 1; d <= 7; ++d) EXPECT_EQ(m.am_count[d][s] + m.pm_count[d][s], 0) << d << "," << s;
    }
    const int hours[] = {0, dptest::hours_A, dptest::hours_A, dptest::hours_a, dptest::hours_a,
                         dptest::hours_empty, dptest::hours_empty, dptest::hours_A};
    int week = 0;
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(m.day_hours[d], hours[d]) << d;
        EXPECT_EQ(row_text(h.screen(), 24, 14 + 9 * (d - 1), 3), " " + std::to_string(hours[d]) + " ") << d;
        week += hours[d];
    }
    EXPECT_EQ(row_text(h.screen(), 24, 75, 4), " " + std::to_string(week) + " ");
    EXPECT_EQ(row_text(h.screen(), 15, 72, 3), " 0 ");
}

TEST_F(AnalysisTest, NoPeopleGivesZeroEverywhere) {
    model().am_count[1][1] = 5;  // left from an earlier run
    model().day_hours[3] = 40;
    draw_and_analyse(0);
    EXPECT_EQ(model().am_count[1][1], 0);
    EXPECT_EQ(model().day_hours[3], 0);
    EXPECT_EQ(row_text(h.screen(), 10, 12, 5), " 0 0 ");
    EXPECT_EQ(row_text(h.screen(), 24, 75, 3), " 0 ");
}

TEST_F(AnalysisTest, WindowLayoutColoursAndWhatItLeaves) {
    fill_week();
    schedule::draw_grid(h.demo);
    auto& ed = h.demo.state.editor;
    ed.cursor_row = 2;
    ed.cursor_col = 73;
    h.demo.state.scene.script_phase = 84;
    schedule::run_analysis(h.demo);
    const auto& s = h.screen();

    for (int row = 10; row <= 16; ++row) {
        EXPECT_EQ(bg_at(s, row, 2), 3) << row;
        EXPECT_EQ(bg_at(s, row, 77), 3) << row;
        EXPECT_EQ(bg_at(s, row, 1), 1) << row;  // the grid beside the window
    }
    for (int row = 11; row <= 17; ++row) EXPECT_EQ(bg_at(s, row, 78), 0) << row;
    EXPECT_EQ(bg_at(s, 10, 78), 1);
    for (int col = 3; col <= 78; ++col) EXPECT_EQ(bg_at(s, 17, col), 0) << col;
    EXPECT_EQ(bg_at(s, 17, 2), 1);

    EXPECT_EQ(row_text(s, 10, 3, 9), "* Cashier");
    EXPECT_EQ(row_text(s, 14, 3, 7), ". Floor");
    EXPECT_EQ(fg_at(s, 10, 3), 14);
    EXPECT_EQ(row_text(s, 16, 3, 74),
              "         AM PM    AM PM    AM PM    AM PM    AM PM    AM PM    AM PM  HRS.");
    EXPECT_EQ(fg_at(s, 16, 12), 14);
    EXPECT_EQ(fg_at(s, 10, 13), 0);  // a station figure
    EXPECT_EQ(fg_at(s, 15, 3), 15);

    EXPECT_EQ(row_text(s, 24, 1, 11), " Hours/day ");
    for (int col : {1, 40, 79}) {
        EXPECT_EQ(fg_at(s, 24, col), 15) << col;
        EXPECT_EQ(bg_at(s, 24, col), 3) << col;
        EXPECT_EQ(bg_at(s, 25, col), 3) << col;
    }
    EXPECT_EQ(row_text(s, 25, 26, 26), "Press any key to continue ");
    EXPECT_EQ(s.read_char(25, 52), 17);
    EXPECT_EQ(fg_at(s, 25, 26), 4);
    EXPECT_EQ(fg_at(s, 25, 1), 15);
    EXPECT_EQ(row_text(s, 25, 53, 26), std::string(26, ' '));
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.raw_row(), 25);
    EXPECT_EQ(s.raw_col(), 52);

    const auto& m = model();
    EXPECT_EQ(m.text_fg, 7);
    EXPECT_EQ(m.text_bg, 1);
    EXPECT_EQ(m.am_last_code, 90);
    EXPECT_EQ(m.pm_first_code, 97);
    EXPECT_EQ(ed.saved_row, 2);
    EXPECT_EQ(ed.saved_col, 73);
    EXPECT_EQ(ed.cursor_row, 2);
    EXPECT_EQ(ed.cursor_col, 73);
    EXPECT_EQ(ed.restore_cursor, 1);
    EXPECT_EQ(h.demo.state.scene.script_phase, 85);
}

TEST_F(AnalysisTest, LongStationNameStaysInsideTheWindow) {
    model().station_name[3] = std::string(200, 'x');
    fill_week();
    draw_and_analyse(0);
    EXPECT_EQ(row_text(h.screen(), 12, 3, 9), ", xxxxxxx");
    EXPECT_EQ(h.screen().read_char(12, 78), ' ');
    EXPECT_EQ(bg_at(h.screen(), 12, 78), 0);
    EXPECT_EQ(row_text(h.screen(), 13, 3, 8), "- Office");
}

}  // namespace

// The analysis figures computed on their own, from small models: which codes
// count as morning or evening, whose hours count where, what is highlighted
// against the master's counts, 16-bit sums, and what recording keeps.
#include <gtest/gtest.h>

#include <string>

#include "schedule/analysis.h"
#include "schedule_fixture.h"

namespace {

using schedule::AnalysisFigures;
using model::ScheduleModel;
using schedule::analyse_schedule;

// A model with the fixture's shift table and the window's code bounds
// ("Z" the last morning code, "a" the first evening code).
ScheduleModel fixture_model() {
    ScheduleModel m;
    dptest::fill_shift_table(m);
    m.am_last_code = 'Z';
    m.pm_first_code = 'a';
    return m;
}

TEST(AnalysisFigures, EachCodeCountsAsMorningEveningOrNeither) {
    struct Case {
        const char* name;
        char code;  // as dptest::add_person writes it ("_" empty, "@" below "A")
        int am, pm;
    };
    const Case cases[] = {
        {"first letter", 'A', 1, 0},     {"last morning code", 'Z', 1, 0},
        {"below A", '@', 1, 0},          {"empty cell", '_', 1, 0},
        {"empty-cell mark", '[', 0, 0},  {"between the classes", '^', 0, 0},
        {"first evening code", 'a', 0, 1}, {"later evening code", 'm', 0, 1},
    };
    for (const auto& c : cases) {
        ScheduleModel m = fixture_model();
        // Tuesday (day 3) at station 2 ("+"); the other days off any station.
        std::string codes = "AAAAAAA";
        codes[2] = c.code;
        dptest::add_person(m, "Ann", codes, "  +    ");
        const AnalysisFigures f = analyse_schedule(m);
        EXPECT_EQ(f.am[3][2], c.am) << c.name;
        EXPECT_EQ(f.pm[3][2], c.pm) << c.name;
        EXPECT_EQ(f.day_am_total[3], c.am) << c.name;
        EXPECT_EQ(f.day_pm_total[3], c.pm) << c.name;
        for (int d = 1; d <= 7; ++d)
            for (int s = 1; s <= 5; ++s) {
                const int expected = d == 3 && s == 2 ? c.am + c.pm : 0;
                EXPECT_EQ(f.am[d][s] + f.pm[d][s], expected) << c.name << " day " << d << " station " << s;
            }
    }
}

TEST(AnalysisFigures, HoursGoToTheCellsStationAndEveryCellCountsForItsDay) {
    ScheduleModel m = fixture_model();
    dptest::add_person(m, "Ann", "AAAAAAA", "*******");  // station 1 all week
    dptest::add_person(m, "Ben", "aaBZ^mA", ".. ,  -");  // station 5, 3, 4 and none
    const AnalysisFigures f = analyse_schedule(m);
    using namespace dptest;
    EXPECT_EQ(f.station_hours[1], 7 * hours_A);
    EXPECT_EQ(f.station_hours[2], 0);
    EXPECT_EQ(f.station_hours[3], hours_Z);
    EXPECT_EQ(f.station_hours[4], hours_A);
    EXPECT_EQ(f.station_hours[5], 2 * hours_a);
    EXPECT_EQ(f.station_hours_sum, 8 * hours_A + hours_Z + 2 * hours_a);
    // Ben's B, ^ and m have no station: in the day's hours only.
    const int ben[] = {0, hours_a, hours_a, hours_B, hours_Z, hours_caret, hours_m, hours_A};
    int week = 0;
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(f.day_hours[d], hours_A + ben[d]) << d;
        week += hours_A + ben[d];
    }
    EXPECT_EQ(f.week_hours, week);
    EXPECT_EQ(f.day_am_total[1], 1);  // Ben's Sunday evening is at station 5
    EXPECT_EQ(f.day_pm_total[1], 1);
    EXPECT_EQ(f.day_am_total[3], 1);  // Ben's B has no station
}

TEST(AnalysisFigures, PeopleBeyondTheCountAreNotSeen) {
    ScheduleModel m = fixture_model();
    dptest::add_person(m, "Ann", "AAAAAAA", "*******");
    dptest::add_person(m, "Ben", "AAAAAAA", "*******");
    m.person_count = 1;  // Ben's cells are what a longer previous week left
    const AnalysisFigures f = analyse_schedule(m);
    EXPECT_EQ(f.am[1][1], 1);
    EXPECT_EQ(f.station_hours[1], 7 * dptest::hours_A);
    EXPECT_EQ(f.day_hours[1], dptest::hours_A);
}

TEST(AnalysisFigures, OnlyComparingHighlightsAndOnlyTheFiguresThatDiffer) {
    for (int mode : {0, 1, 2}) {
        ScheduleModel m = fixture_model();
        dptest::add_person(m, "Ann", "AAAAAAA", "*******");
        dptest::add_person(m, "Ben", "aaaaaaa", ".......");
        for (int d = 1; d <= 7; ++d) {
            m.master_am[d][1] = 1;
            m.master_pm[d][5] = 1;
        }
        m.master_am[4][1] = 2;  // Wednesday's station 1 morning differs
        m.master_pm[6][3] = 1;  // Friday's station 3 evening differs (none now)
        m.master_mode = static_cast<std::int16_t>(mode);
        const AnalysisFigures f = analyse_schedule(m);
        EXPECT_EQ(f.comparing, mode == 2) << mode;
        for (int d = 1; d <= 7; ++d)
            for (int s = 1; s <= 5; ++s) {
                EXPECT_EQ(f.am_differs[d][s], mode == 2 && d == 4 && s == 1) << mode << " am " << d << " " << s;
                EXPECT_EQ(f.pm_differs[d][s], mode == 2 && d == 6 && s == 3) << mode << " pm " << d << " " << s;
            }
    }
}

TEST(AnalysisFigures, SumsWrapInSixteenBits) {
    ScheduleModel m = fixture_model();
    m.shift_hours['A' - 64] = 30000;
    dptest::add_person(m, "Ann", "A______", "*      ");
    dptest::add_person(m, "Ben", "A______", "*      ");
    m.shift_hours['[' - 64] = 0;  // "_" cells: no hours
    const AnalysisFigures f = analyse_schedule(m);
    EXPECT_EQ(f.station_hours[1], static_cast<std::int16_t>(60000));
    EXPECT_EQ(f.day_hours[1], static_cast<std::int16_t>(60000));
    EXPECT_EQ(f.station_hours_sum, static_cast<std::int16_t>(60000));
}

TEST(AnalysisFigures, RecordingKeepsTheMasterCountsOnlyWhenAskedTo) {
    for (int mode : {0, 1, 2}) {
        ScheduleModel m = fixture_model();
        dptest::add_person(m, "Ann", "AAAAAAA", "*******");
        m.master_am[2][1] = 9;
        m.master_mode = static_cast<std::int16_t>(mode);
        const AnalysisFigures f = analyse_schedule(m);
        schedule::record_analysis(m, f);
        EXPECT_EQ(m.am_count[2][1], 1) << mode;
        EXPECT_EQ(m.station_hours[1], 7 * dptest::hours_A) << mode;
        EXPECT_EQ(m.master_am[2][1], mode == 1 ? 1 : 9) << mode;
        EXPECT_EQ(analyse_schedule(m).am_differs[2][1], mode == 2) << mode;  // 9 kept only when comparing
    }
}

}  // namespace

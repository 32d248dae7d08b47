// The two sample weeks: what the demonstration's story needs of them. The
// week 09-09-99 is short of one evening person at the Floor on Sunday,
// Monday and Tuesday against MASTER, and the three corrections on person
// 15 (code "m", station ".") leave no morning or evening count different
// and give the week the master's hours per day, per station and in total.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "files/schedule_file.h"
#include "files/schedule_reader.h"
#include "headless.h"
#include "schedule/analysis.h"

namespace {

using model::ScheduleModel;

ScheduleModel load(const std::string& name) {
    ScheduleModel m;
    model::fill_code_letters(m);
    files::read_schedule(files::read_file_bytes(std::string(DP_DATA) + "/" + name), name, m);
    return m;
}

struct Counts {
    int am[8][6] = {};
    int pm[8][6] = {};
    int day_hours[8] = {};
    int station_hours[6] = {};
};

// Morning and evening people per day and station, and the hours per day and
// per station, as the analysis window computes them.
Counts count_people(const ScheduleModel& m) {
    dptest::HeadlessDemo h;
    h.start();
    h.demo.state.model = m;
    h.demo.state.editor.cursor_row = 2;
    h.demo.state.editor.cursor_col = 12;
    schedule::run_analysis(h.demo);
    Counts c;
    for (int d = 1; d <= 7; ++d)
        for (int st = 1; st <= 5; ++st) {
            c.am[d][st] = h.demo.state.model.am_count[d][st];
            c.pm[d][st] = h.demo.state.model.pm_count[d][st];
        }
    for (int d = 1; d <= 7; ++d) c.day_hours[d] = h.demo.state.model.day_hours[d];
    for (int st = 1; st <= 5; ++st) c.station_hours[st] = h.demo.state.model.station_hours[st];
    return c;
}

using Difference = std::tuple<int, int, const char*, int>;  // day, station, class, week - master

std::set<Difference> differences(const Counts& week, const Counts& master) {
    std::set<Difference> out;
    for (int d = 1; d <= 7; ++d)
        for (int s = 1; s <= 5; ++s) {
            if (week.am[d][s] != master.am[d][s]) out.insert({d, s, "am", week.am[d][s] - master.am[d][s]});
            if (week.pm[d][s] != master.pm[d][s]) out.insert({d, s, "pm", week.pm[d][s] - master.pm[d][s]});
        }
    return out;
}

TEST(SampleWeeks, TheWeekIsOneEveningFloorPersonShortOnSundayToTuesday) {
    const ScheduleModel week = load("09-09-99.SCH");
    const ScheduleModel master = load("MASTER.SCH");
    const std::set<Difference> expected = {{1, 5, "pm", -1}, {2, 5, "pm", -1}, {3, 5, "pm", -1}};
    EXPECT_EQ(differences(count_people(week), count_people(master)), expected);
}

// The scene's three corrections, made as the editor makes them: each shift
// key moves the person's hours and the total by the difference.
void correct_person_fifteen(ScheduleModel& week) {
    for (int d = 1; d <= 3; ++d) {
        model::replace_cell_code(week, d, 15, 'm');
        model::set_cell_station(week, d, 15, '.');
    }
}

TEST(SampleWeeks, ThreeCorrectionsOnPersonFifteenRemoveEveryDifference) {
    ScheduleModel week = load("09-09-99.SCH");
    const ScheduleModel master = load("MASTER.SCH");
    ASSERT_GE(week.person_count, 15);
    model::recompute_hours(week);
    // Person 15's Sunday to Tuesday count nowhere: emptying them changes no count.
    ScheduleModel emptied = week;
    for (int d = 1; d <= 3; ++d) {
        emptied.cell_code[d][15] = "[";
        emptied.cell_station[d][15] = 32;
    }
    EXPECT_TRUE(differences(count_people(week), count_people(emptied)).empty());
    correct_person_fifteen(week);
    EXPECT_TRUE(differences(count_people(week), count_people(master)).empty());
    EXPECT_GE(model::code_char(week.code_letter[45]), 97) << "\"m\" is an evening code";
    EXPECT_GT(week.shift_hours[45], 0);
    EXPECT_LE(week.person_hours[15], 40);
}

// "Now you have a schedule that meets your payroll budget targets": after the
// corrections every hours figure on the screen equals the master's.
TEST(SampleWeeks, ThreeCorrectionsGiveTheWeekTheMastersHours) {
    ScheduleModel week = load("09-09-99.SCH");
    ScheduleModel master = load("MASTER.SCH");
    ASSERT_GE(week.person_count, 15);
    model::recompute_hours(week);
    model::recompute_hours(master);
    correct_person_fifteen(week);
    const Counts after = count_people(week);
    const Counts goal = count_people(master);
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(after.day_hours[d], goal.day_hours[d]) << "day " << d;
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(after.station_hours[s], goal.station_hours[s]) << "station " << s;
    EXPECT_EQ(week.total_hours, master.total_hours) << "the grid's total after the three keys";
    model::recompute_hours(week);
    EXPECT_EQ(week.total_hours, master.total_hours) << "the total on the next draw of the grid";
}

TEST(SampleWeeks, HoldWhatTheScreensShow) {
    for (const char* name : {"09-09-99.SCH", "MASTER.SCH"}) {
        SCOPED_TRACE(name);
        ScheduleModel m = load(name);
        EXPECT_EQ(m.person_count, 22);
        EXPECT_EQ(m.station_name[5], "Floor");
        EXPECT_NE(m.station_name[1], "Cashier");
        for (int s = 1; s <= 5; ++s) EXPECT_LE(m.station_name[s].size(), 7u) << "fits the analysis legend";
        EXPECT_FALSE(m.shift_text[1] == "8:30-5p" && m.shift_hours[1] == 8) << "the shifts screen changes code A";
        for (int i = 1; i <= m.shift_count; ++i) EXPECT_EQ(m.shift_text[i].size(), 7u) << "shift " << i;
        EXPECT_GE(m.shift_count, 45);
        for (int p = 1; p <= m.person_count; ++p)
            for (int d = 1; d <= 7; ++d) {
                const int index = model::code_index(m.cell_code[d][p]);
                EXPECT_TRUE(index >= 1 && index <= m.shift_count) << "person " << p << " day " << d;
            }
        EXPECT_GE(m.message_count, 1);
        EXPECT_LE(m.message_count, 5) << "the message screen lists up to 5";
        for (int i = 1; i <= m.message_count; ++i) EXPECT_LE(m.message_text[i].size(), 74u) << "from column 7";
        model::recompute_hours(m);
        for (int p = 1; p <= m.person_count; ++p) EXPECT_LE(m.person_hours[p], 40) << "person " << p;
        EXPECT_LT(m.total_hours, 1000) << "the total fits its columns";
        const Counts c = count_people(m);
        for (int d = 1; d <= 7; ++d)
            for (int s = 1; s <= 5; ++s) EXPECT_LT(std::max(c.am[d][s], c.pm[d][s]), 10) << "one digit per figure";
    }
}

TEST(SampleWeeks, TheWeekNamesItsPeopleAndTheMasterNamesFunctions) {
    const ScheduleModel week = load("09-09-99.SCH");
    const ScheduleModel master = load("MASTER.SCH");
    EXPECT_NE(week.person_name[1], "R. Tanner") << "the personnel screen renames person 1";
    bool store_named = false;
    for (int i = 1; i <= week.message_count; ++i)
        store_named = store_named || week.message_text[i].find("Pharmacy 1127") != std::string::npos;
    EXPECT_TRUE(store_named);
    std::set<std::string> functions;
    for (int p = 1; p <= master.person_count; ++p)
        functions.insert(master.person_name[p].substr(0, master.person_name[p].find(' ')));
    EXPECT_TRUE(functions.count("Cashier"));
    EXPECT_TRUE(functions.count("Stock"));
    EXPECT_TRUE(functions.count("Floor"));
}

}  // namespace

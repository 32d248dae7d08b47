// The analysis window over the grid: people per station and day, station
// hours, day totals, hours per day, and the master comparison.
#pragma once

#include <array>
#include <cstdint>

#include "stage/demo.h"
#include "stage/model.h"

namespace schedule {

// What the analysis window shows, indexed as the model indexes ([day][station],
// days 1-7, stations 1-5).
struct AnalysisFigures {
    model::DayTable<std::int16_t, model::stations_in_use> am{};  // people on a morning code
    model::DayTable<std::int16_t, model::stations_in_use> pm{};  // people on an evening code
    // Counts that differ from the master's, shown highlighted (comparing only).
    model::DayTable<bool, model::stations_in_use> am_differs{};
    model::DayTable<bool, model::stations_in_use> pm_differs{};
    model::Table<std::int16_t, model::stations_in_use> station_hours{};
    std::int16_t station_hours_sum = 0;
    std::array<std::int16_t, model::days + 1> day_am_total{};
    std::array<std::int16_t, model::days + 1> day_pm_total{};
    std::array<std::int16_t, model::days + 1> day_hours{};  // every cell's hours, with a station or not
    std::int16_t week_hours = 0;
    bool comparing = false;  // master_compare: compared with the master's counts
    friend bool operator==(const AnalysisFigures&, const AnalysisFigures&) = default;
};

// The window's figures for the model's cells (people 1 to person_count),
// codes up to am_last_code counting as morning and from pm_first_code as
// evening, compared with the recorded master counts under master_compare.
// Sums wrap in 16 bits as the model's hours do.
AnalysisFigures analyse_schedule(const model::ScheduleModel& m);
// Stores the figures in the model; under master_record the counts become the
// master's recorded counts.
void record_analysis(model::ScheduleModel& m, const AnalysisFigures& f);

// The analysis window: sets the morning and evening code bounds, computes
// and records the figures, draws the window with the prompt on row 25, then
// leaves for the grid: normal colours, the grid cursor back on its cell,
// and the script's next phase. The caller goes back to the grid loop.
void run_analysis(stage::Demo& demo);

}  // namespace schedule

// The demonstration behind a simulated link (tests/support/link_simulator.h):
// constant latency, jitter, stalls and a terminal that stops answering, at
// a given speed. Each run is set beside the same link carrying the frames
// of a headless pass sent at their own times by a sender that never holds
// (the link alone), with the same delays.
#pragma once

#include <string>
#include <vector>

#include "link_simulator.h"

namespace bench {

struct NamedLink {
    std::string name;
    dptest::LinkModel model;
};

// The models the bench runs.
std::vector<NamedLink> link_models();

struct LinkModelResult {
    std::string model;
    double speed = 0;
    std::size_t typed = 0;        // typed characters within the run
    std::size_t typed_alone = 0;  // ... shown on their own
    std::size_t bunched = 0;      // ... arriving within 10 ms of the one before
    std::size_t link_bunched = 0; // the link alone's
    double late_p99_ms = 0;       // typed-character lateness, ours and the link alone's
    double link_late_p99_ms = 0;
    double late_worst_ms = 0;
    double link_late_worst_ms = 0;
    std::size_t draws = 0;        // screens drawn within the run
    double draw_p95_ms = 0;       // how late they came, ours and the link alone's
    double link_draw_p95_ms = 0;
    std::size_t requests = 0;     // requests the far end saw, answers it gave
    std::size_t answers = 0;
    bool whole_pass = false;
    std::string note;
};

// Runs every pair of model and speed at once (each its own program and
// link), for a whole pass or `window_seconds` after the SPACEBAR when that
// is shorter; `only` names one model ("" for all). With a trace_dir, each
// program writes its pacing trace there (DUTYPLANNER_TRACE), one file a run.
std::vector<LinkModelResult> run_link_models(const std::vector<double>& speeds, double window_seconds,
                                             const std::string& only, const std::string& trace_dir = {});

}  // namespace bench

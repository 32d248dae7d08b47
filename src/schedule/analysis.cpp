#include "schedule/analysis.h"

namespace schedule {

void run_analysis(shell::Demo& demo) { ++demo.state.scene.script_phase; }

}  // namespace schedule

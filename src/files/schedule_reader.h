// Reading a whole schedule file, given as its bytes, into the schedule
// model in the file's field order, with the end-of-file tests that let a
// file end early. Pure: no I/O. Every count and code is checked before it is
// used as an index, and the model is changed only when the whole file reads.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "stage/model.h"

namespace files {

// Points of the reading at which the loader shows the next part of its notice.
enum class ReadStage { people_read, shifts_read };
using StageHook = std::function<void(ReadStage)>;

// Reads `bytes`, the contents of the file `file_name`, into `model`: people,
// shift table, grid, messages, analysis bounds and station names; station
// count is set to 5. Entries beyond the file's counts, and whatever a file
// that ends early leaves unread, keep their values. Throws FileError (and
// leaves the model as it was) for input past the end, an empty cell code,
// and every field the model cannot hold.
void read_schedule(std::string_view bytes, const std::string& file_name, model::ScheduleModel& model,
                   const StageHook& on_stage = {});

}  // namespace files

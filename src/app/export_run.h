// --export: a headless pass made into a file, a GIF, a PNG or a video, by
// the export layer. The pass runs once to learn its length, chapters,
// tones and sentences, then again into the file.
#pragma once

#include "app/options.h"

namespace app {

// Writes o.export_path (an absolute path); returns the exit status, after
// reporting an error in one line.
int run_export(const Options& o);

}  // namespace app

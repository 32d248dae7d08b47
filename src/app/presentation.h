// The demonstration as the program presents it: from start-up, or run ahead
// to the first frame of a chapter and shown from there; in a kiosk, with the
// notice screen and the run-again prompt answering themselves; for a number
// of passes or until the viewer quits. The scenes mark where their chapters
// begin, so it always knows the chapter of the frame being shown.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "app/chapters.h"
#include "console/terminal/asciicast.h"
#include "console/core/auto_key_backend.h"
#include "console/core/backend.h"
#include "console/core/console.h"
#include "console/core/fast_forward_backend.h"
#include "stage/demo.h"
#include "stage/scene.h"

namespace app {

struct PresentOptions {
    std::size_t start_chapter = 0;  // index into chapters
    bool kiosk = false;
    std::optional<int> passes;      // end after this many passes (none: until quit)
};

// A kiosk's notice screen starts after 10 seconds, its run-again prompt
// answers "R" after 15, on the demonstration's clock (18.2 ticks a second).
inline constexpr std::int64_t kiosk_notice_ticks = 182;
inline constexpr std::int64_t kiosk_prompt_ticks = 273;

class Presentation {
public:
    Presentation(console::Backend& backend, PresentOptions options);
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    // Runs until the viewer quits, the passes are done, or a headless key
    // script has no key left for a wait.
    void run();
    // The chapter of the frame being shown; none at the run-again prompt.
    std::optional<std::size_t> chapter() const { return chapter_index(demo_.state.chapter); }
    // Passes begun so far (the first is 1).
    int pass() const { return passes_; }
    const stage::Demo& demo() const { return demo_; }

private:
    // The scene sequence's look at each scene before it runs: counts
    // passes, arms the kiosk's answers; true ends the run.
    bool scene_begins(stage::Scene next);

    PresentOptions options_;
    std::unique_ptr<console::FastForwardBackend> ahead_;  // only to start at a later chapter
    console::AutoKeyBackend answers_;
    console::Console con_;
    stage::Demo demo_;
    int passes_ = 0;
};

// Puts a marker with the chapter's label into a recording before the first
// recorded frame of each chapter of each pass.
class ChapterMarks {
public:
    explicit ChapterMarks(const Presentation& shown) : shown_(shown) {}
    // Records a frame, after the marker of its chapter when it is the
    // chapter's first.
    void record(console::ScreenRecorder& recorder, const console::Screen& screen, double seconds);

private:
    const Presentation& shown_;
    std::optional<std::pair<int, std::size_t>> last_;  // pass and chapter marked last
};

}  // namespace app

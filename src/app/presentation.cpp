#include "app/presentation.h"

#include "console/core/key_script.h"
#include "app/scene_sequence.h"

namespace app {
namespace {

// The keys of a whole pass run ahead: the SPACEBAR on the notice screen.
console::KeyScript whole_pass_keys() {
    console::KeyScript keys;
    keys.add(0, " ");
    return keys;
}

}  // namespace

Presentation::Presentation(console::Backend& backend, PresentOptions options)
    : options_(options),
      ahead_(options.start_chapter == 0
                 ? nullptr
                 : std::make_unique<console::FastForwardBackend>(backend, whole_pass_keys(), [this](std::int64_t) {
                       const auto c = chapter();
                       return c && *c >= options_.start_chapter;
                   })),
      answers_(ahead_ ? *ahead_ : backend),
      con_(answers_),
      demo_(con_) {}

bool Presentation::scene_begins(stage::Scene next) {
    using stage::Scene;
    if (next == Scene::startup) {
        if (options_.passes && passes_ >= *options_.passes) return true;
        ++passes_;
    }
    if (!options_.kiosk) return false;
    if (next == Scene::opening)
        answers_.arm(kiosk_notice_ticks, " ");  // taken by the notice screen's wait, and then disarmed
    else if (next == Scene::run_again)
        answers_.arm(kiosk_prompt_ticks, "R");
    else
        answers_.disarm();
    return false;
}

void Presentation::run() {
    try {
        app::run_demo(demo_, stage::Scene::startup, [this](stage::Scene next) { return scene_begins(next); });
    } catch (const console::ScriptExhausted&) {
        // A headless run's keys are used up: the run is over, as if told to quit.
    }
}

void ChapterMarks::record(console::ScreenRecorder& recorder, const console::Screen& screen, double seconds) {
    const auto c = shown_.chapter();
    if (c) {
        const std::pair<int, std::size_t> now{shown_.pass(), *c};
        if (last_ != now) {
            last_ = now;
            recorder.marker(seconds, chapters[*c].label);
        }
    }
    recorder.frame(screen, seconds);
}

}  // namespace app

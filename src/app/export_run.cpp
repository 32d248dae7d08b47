/*
 * Runs the demonstration headless and turns its frames into a PNG, a GIF or a video. run_pass
 * connects the presentation to a sink: an observer hands over chapter marks and frames as they are
 * shown, and finish closes the sink with the end tick. A PNG needs one run, through Still; the
 * other kinds need two, the first of them measuring the pass for the second. The output file is
 * committed last, and run_export turns exceptions into an exit status.
 */
#include "app/export_run.h"

#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "app/headless_signals.h"
#include "app/presentation.h"
#include "app/program.h"
#include "console/core/real_clock.h"
#include "console/terminal/terminal.h"
#include "export/capture_backend.h"
#include "export/gif_export.h"
#include "export/output_file.h"
#include "export/pass_summary.h"
#include "export/png_export.h"
#include "export/progress.h"
#include "export/video_export.h"

namespace app {
namespace {

// Thrown at the first frame of the --until chapter: the export ends there.
struct UntilReached {};

// Runs the pass headless into a sink, chapters marked, progress shown.
void run_pass(const Options& o, exporter::Sink& sink, const HeadlessSignals& signals,
              exporter::Progress* progress = nullptr) {
    exporter::CaptureBackend backend(o.script, sink);
    Presentation shown(backend, present_options(o));
    ChapterMarks marks(shown);
    backend.add_observer([&](const console::Screen& s, std::int64_t tick) {
        signals.check();
        // The chapter goes to the sink before the frame that opens it; Still depends on this
        // order, since the label makes it take the next frame. The --until test comes before both,
        // so neither that chapter's mark nor its first frame is exported.
        if (const auto label = marks.begins()) {
            if (o.until_chapter && *label == chapters[*o.until_chapter].label) throw UntilReached{};
            sink.chapter(tick, *label);
            if (progress) progress->chapter(*label);
        }
        if (progress) progress->at(tick);
        sink.frame(s, tick);
    });
    try {
        shown.run();
    } catch (const UntilReached&) {
        // The chapter that ends the export has begun.
    }
    // Reached after a full pass and after --until alike, but skipped when a signal or an error
    // ends the run by another exception.
    sink.finish(backend.now());
}

// The screen a still shows: the first frame of a chapter, the screen at a
// tick (counted from the first frame), or the last screen.
class Still : public exporter::Sink {
public:
    Still(std::optional<std::string_view> chapter, std::optional<std::int64_t> tick) : chapter_(chapter), tick_(tick) {}
    void chapter(std::int64_t, std::string_view label) override {
        if (chapter_ && !found_ && label == *chapter_) take_next_ = true;
    }
    void frame(const console::Screen& screen, std::int64_t tick) override {
        if (!first_) first_ = tick;
        if (found_) return;
        if (chapter_ && !take_next_) return;
        // The screen at a tick is the last one drawn at or before it. With frames at ticks 100,
        // 105 and 109 and tick 7 asked for, the frames at 0 and 5 are stored in turn; the one at 9
        // is past 7, so the screen of 5 stays.
        if (tick_ && tick - *first_ > *tick_) {
            found_ = true;
            return;
        }
        // With neither a chapter nor a tick, each frame replaces the one before, which leaves the
        // last screen of the run.
        screen_ = screen;
        if (take_next_) found_ = true;
    }
    void finish(std::int64_t tick) override {
        // A run without frames never set first_, and the lines below read it.
        if (!first_) first_ = tick;
        // A run that ends exactly at the tick asked for is long enough: asking for 120 of a run of
        // 100 fails, asking for 100 does not.
        if (tick_ && tick - *first_ < *tick_)
            throw std::runtime_error("the run ends at tick " + std::to_string(tick - *first_) + ", before tick " +
                                     std::to_string(*tick_));
        if (chapter_ && !found_) throw std::runtime_error("the run never reaches the chapter " + std::string(*chapter_));
    }
    const std::optional<console::Screen>& screen() const { return screen_; }

private:
    std::optional<std::string_view> chapter_;
    std::optional<std::int64_t> tick_;
    std::optional<std::int64_t> first_;
    std::optional<console::Screen> screen_;
    bool take_next_ = false;
    bool found_ = false;
};

void export_file(const Options& o, const HeadlessSignals& signals) {
    // The caller must have set export_kind; it is read here without a test.
    const exporter::Kind kind = *o.export_kind;
    const int scale = o.scale.value_or(exporter::default_scale(kind));
    // Speed changes the playing rate and not the number of ticks: at speed 2 a second of the
    // export covers twice as many ticks.
    const double ticks_per_second = console::RealClock::ticks_per_second * o.speed;
    // Tested before the output file is opened and before the pass is run, so that a missing
    // program is reported at once.
    if (exporter::is_video(kind) && !exporter::ffmpeg_installed())
        throw std::runtime_error("cannot write " + o.export_path +
                                 ": the program ffmpeg is not installed (Debian package ffmpeg)");
    exporter::OutputFile file(o.export_absolute.empty() ? o.export_path : o.export_absolute, o.overwrite,
                              o.export_path);

    if (kind == exporter::Kind::png) {
        Still still(o.at_chapter ? std::optional<std::string_view>(chapters[*o.at_chapter].label) : std::nullopt,
                    o.at_tick);
        run_pass(o, still, signals);
        // finish has already thrown for a tick or chapter not reached; what is left is a run that
        // showed no frame.
        if (!still.screen()) file.fail("the run shows no screen");
        file.write(exporter::png_of(*still.screen(), scale));
        file.commit();
        return;
    }
    exporter::PassSummary pass;
    run_pass(o, pass, signals);
    exporter::Progress progress(isatty(STDERR_FILENO) == 1, pass.first_tick.value_or(0), pass.end_tick);
    if (kind == exporter::Kind::gif) {
        exporter::GifExport gif(file, {scale, ticks_per_second, o.passes.value_or(1)});
        run_pass(o, gif, signals, &progress);
    } else {
        exporter::VideoExport video(file, pass, {kind, scale, ticks_per_second});
        run_pass(o, video, signals, &progress);
    }
    file.commit();
}

}  // namespace

int run_export(const Options& o) {
    HeadlessSignals signals;
    try {
        export_file(o, signals);
    } catch (const console::Interrupted& e) {
        // Caught ahead of the general handler, so that a signal gives its own exit status and no
        // error line.
        return exit_signal_base + e.signal;
    } catch (const std::exception& e) {
        report_error(e.what());
        return exit_error;
    }
    return exit_ok;
}

}  // namespace app

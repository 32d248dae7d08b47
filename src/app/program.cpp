#include "app/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/capabilities.h"
#include "app/presentation.h"
#include "app/printable.h"
#include "app/week_location.h"
#include "app/write_samples.h"
#include "console/terminal/asciicast.h"
#include "console/core/headless_backend.h"
#include "console/core/real_clock.h"
#include "console/terminal/terminal.h"
#include "console/terminal/terminal_backend.h"
#include "files/week_source.h"

namespace app {
namespace {

// Notes the signals that end a headless run while it lives, and puts the
// former actions back. They are only noted; the run ends at the next
// present, by an exception, so that the buffered recording is written out
// and ends as every recording does.
volatile std::sig_atomic_t g_headless_signal = 0;

extern "C" void note_headless_signal(int signo) { g_headless_signal = signo; }

class HeadlessSignals {
public:
    HeadlessSignals() : signals_(console::ending_signals()), old_(signals_.size()) {
        g_headless_signal = 0;
        struct sigaction sa {};
        sa.sa_handler = note_headless_signal;
        sigemptyset(&sa.sa_mask);
        for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], &sa, &old_[i]);
    }
    ~HeadlessSignals() {
        for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], &old_[i], nullptr);
    }
    HeadlessSignals(const HeadlessSignals&) = delete;
    HeadlessSignals& operator=(const HeadlessSignals&) = delete;
    // The signal noted, 0 if none.
    int noted() const { return g_headless_signal; }

private:
    std::vector<int> signals_;
    std::vector<struct sigaction> old_;
};

// How a recording is opened: headless runs buffer their events, real-time
// runs write each one as it happens.
console::RecordingOptions recording_options(const Options& o, bool real_time) {
    console::RecordingOptions r;
    r.overwrite = o.overwrite;
    r.flush_each_event = real_time;
    return r;
}

// Where the demonstration starts, whether it runs as a kiosk, for how long.
PresentOptions present_options(const Options& o) {
    PresentOptions p{o.start_at, o.kiosk, o.passes};
    if (o.kiosk && o.headless && !p.passes) p.passes = 1;  // a recording ends
    return p;
}

// The demonstration on the virtual clock; a recording is timed by the
// ticks, so that it plays back at the demonstration's true pace. Without
// --record it goes to standard output (run_program has made sure that is
// no terminal), written on a copy of its descriptor.
int run_headless(const Options& o) {
    std::optional<console::ScreenRecorder> recorder;
    const console::RenderOptions render{o.colors.value_or(console::ColorMode::truecolor), console::GlyphMode::utf8,
                                        true};
    if (!o.record.empty())
        recorder.emplace(o.record, render, recording_options(o, false));
    else
        recorder.emplace(::dup(STDOUT_FILENO), "to standard output", render, recording_options(o, false));
    console::HeadlessBackend backend(o.script);
    Presentation shown(backend, present_options(o));
    ChapterMarks marks(shown);
    HeadlessSignals signals;
    const double ticks_per_second = console::RealClock::ticks_per_second * o.speed;
    backend.add_observer([&recorder, &marks, ticks_per_second](const console::Screen& s, std::int64_t tick) {
        if (g_headless_signal) throw console::Interrupted(g_headless_signal);
        marks.record(*recorder, s, static_cast<double>(tick) / ticks_per_second);
    });
    try {
        shown.run();
    } catch (const console::Interrupted&) {
        // Handled below, with a signal noted after the last present.
    }
    recorder->end_at(static_cast<double>(backend.now()) / ticks_per_second);  // a wait for the last key included
    recorder->close();
    return signals.noted() ? exit_signal_base + signals.noted() : exit_ok;
}

// The file descriptor to read keys from: standard input when it is the
// terminal, else the controlling terminal itself.
int key_input_fd() {
    if (isatty(STDIN_FILENO)) return STDIN_FILENO;
    return ::open("/dev/tty", O_RDWR | O_CLOEXEC);
}

// The demonstration on the user's terminal.
int run_on_terminal(const Options& o) {
    if (!isatty(STDOUT_FILENO)) {
        report_error(
            "standard output is not a terminal (use --headless --record FILE to record the demonstration without one)");
        return exit_usage;
    }
    const Environment env = read_environment();
    const TerminalChoice choice = choose_terminal(env, o.colors);
    if (!choice.refusal.empty()) {
        report_error(choice.refusal);
        return exit_usage;
    }
    const int in_fd = key_input_fd();
    if (in_fd < 0) {
        report_error("no terminal to read keys from");
        return exit_usage;
    }
    // Opened before the terminal changes, so that a bad path is reported
    // on a clean screen.
    std::optional<console::ScreenRecorder> recorder;
    if (!o.record.empty()) {
        console::RecordingOptions r = recording_options(o, true);
        r.term = env.term.value_or("");  // the terminal the bytes were made for
        recorder.emplace(o.record, choice.render, std::move(r));
    }
    // The recording ends when the program does, however it ends; its times
    // count from the backend's start.
    std::int64_t started_ns = console::monotonic_ns();
    auto end_recording = [&recorder, &started_ns] {
        if (recorder) recorder->end_at(static_cast<double>(console::monotonic_ns() - started_ns) / 1e9);
    };

    console::Terminal terminal(in_fd, STDOUT_FILENO, choice.setup);
    console::wake_on_time();  // each frame goes out on its tick
    try {
        terminal.open();
        console::TerminalBackendOptions options{o.speed, o.bell, choice.render, {}};
        ChapterMarks* marks = nullptr;  // set once the presentation exists, before anything is shown
        if (recorder)
            options.recorder = [&recorder, &marks](const console::Screen& s, double seconds) {
                if (marks) marks->record(*recorder, s, seconds);
                else recorder->frame(s, seconds);
            };
        started_ns = console::monotonic_ns();
        console::TerminalBackend backend(terminal, std::move(options));
        Presentation shown(backend, present_options(o));
        ChapterMarks chapter_marks(shown);
        marks = &chapter_marks;
        shown.run();
        end_recording();
        terminal.restore();
        if (recorder) recorder->close();
        return exit_ok;
    } catch (const console::Interrupted& e) {
        end_recording();
        terminal.restore();
        return exit_signal_base + e.signal;
    } catch (const std::exception& e) {
        end_recording();
        terminal.restore();
        report_error(e.what());
        return exit_error;
    } catch (...) {
        end_recording();
        terminal.restore();
        report_error("unexpected error");
        return exit_error;
    }
}

// The current directory, or "" when it cannot be named.
std::string current_directory() {
    std::error_code ec;
    const auto dir = std::filesystem::current_path(ec);
    return ec ? std::string() : dir.string();
}

// Enters a directory; reports and returns false when it cannot.
bool enter_directory(const std::string& dir) {
    if (chdir(dir.c_str()) == 0) return true;
    report_error("cannot enter directory " + dir + ": " + std::strerror(errno));
    return false;
}

// Chooses where the schedule files come from, checks them and enters the
// chosen directory; reports and returns false when they cannot be used.
bool use_week_location(const Options& o) {
    const std::string here = current_directory();
    const WeekLocation where = o.directory.empty() ? locate_weeks({}, here, installed_data_dirs())
                                                   : locate_weeks(here.empty() ? o.directory : here, {}, {});
    if (!where.error.empty()) {
        report_error(where.error);
        return false;
    }
    if (where.source == files::WeekSource::current_directory && where.directory != here &&
        !enter_directory(where.directory))
        return false;
    files::set_week_source(where.source);
    return true;
}

}  // namespace

void report_error(std::string_view what) {
    // Paths and values in it come from outside: one line, no control.
    const std::string line = printable(what);
    std::fprintf(stderr, "dutyplanner-demo: %.*s\n", static_cast<int>(line.size()), line.data());
}

int run_program(const Options& options) {
    // A closed pipe and a file grown past the size limit are write errors
    // to report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    Options o = options;
    if (o.headless && o.record.empty() && isatty(STDOUT_FILENO)) {
        report_error("option '--headless' needs '--record FILE' when standard output is a terminal"
                     " (try 'dutyplanner-demo --help')");
        return exit_usage;
    }
    try {
        // The recording is named from where the program was started, not
        // from the schedule directory.
        if (!o.record.empty()) o.record = std::filesystem::absolute(o.record).string();
        if (!o.directory.empty() && !enter_directory(o.directory)) return exit_error;
        if (!use_week_location(o)) return exit_error;
        // The program's one choice of backend: headless (a virtual clock and
        // the key script) or the terminal. The page's program, web_main.cpp,
        // always runs on the browser backend.
        return o.headless ? run_headless(o) : run_on_terminal(o);
    } catch (const std::exception& e) {
        report_error(e.what());
        return exit_error;
    }
}

int run_main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParseResult parsed = parse_options(args);
    if (!parsed.error.empty()) {
        report_error(parsed.error + " (try 'dutyplanner-demo --help')");
        return exit_usage;
    }
    if (parsed.options.help) {
        std::fputs(usage_text().c_str(), stdout);
        return std::fflush(stdout) == 0 ? exit_ok : exit_error;
    }
    if (parsed.options.version) {
        std::fputs(version_text().c_str(), stdout);
        return std::fflush(stdout) == 0 ? exit_ok : exit_error;
    }
    if (!parsed.options.write_samples.empty()) {
        const std::string problem = write_samples(parsed.options.write_samples);
        if (problem.empty()) return exit_ok;
        report_error(problem);
        return exit_error;
    }
    return run_program(parsed.options);
}

}  // namespace app

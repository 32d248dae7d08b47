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

#include "app/capabilities.h"
#include "app/presentation.h"
#include "console/asciicast.h"
#include "console/headless_backend.h"
#include "console/real_clock.h"
#include "console/terminal.h"
#include "console/terminal_backend.h"

namespace app {
namespace {

// Where the demonstration starts, whether it runs as a kiosk, for how long.
PresentOptions present_options(const Options& o) {
    PresentOptions p{o.start_at, o.kiosk, o.passes};
    if (o.kiosk && o.headless && !p.passes) p.passes = 1;  // a recording ends
    return p;
}

// The demonstration on the virtual clock; a recording is timed by the
// ticks, so that it plays back at the demonstration's true pace.
int run_headless(const Options& o) {
    std::optional<console::ScreenRecorder> recorder;
    if (!o.record.empty())
        recorder.emplace(o.record, console::RenderOptions{o.colors.value_or(console::ColorMode::truecolor),
                                                          console::GlyphMode::utf8, true});
    console::HeadlessBackend backend(o.script);
    Presentation shown(backend, present_options(o));
    ChapterMarks marks(shown);
    if (recorder) {
        const double ticks_per_second = console::RealClock::ticks_per_second * o.speed;
        backend.add_observer([&recorder, &marks, ticks_per_second](const console::Screen& s, std::int64_t tick) {
            const double seconds = static_cast<double>(tick) / ticks_per_second;
            marks.before_frame(*recorder, seconds);
            recorder->frame(s, seconds);
        });
    }
    shown.run();
    if (recorder) recorder->close();
    return exit_ok;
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
        report_error("standard output is not a terminal (use --headless to run without one)");
        return exit_usage;
    }
    const TerminalChoice choice = choose_terminal(read_environment(), o.colors);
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
    if (!o.record.empty()) recorder.emplace(o.record, choice.render);

    console::Terminal terminal(in_fd, STDOUT_FILENO, choice.setup);
    try {
        terminal.open();
        console::TerminalBackendOptions options{o.speed, o.bell, choice.render, {}};
        ChapterMarks* marks = nullptr;  // set once the presentation exists, before anything is shown
        if (recorder)
            options.recorder = [&recorder, &marks](const console::Screen& s, double seconds) {
                if (marks) marks->before_frame(*recorder, seconds);
                recorder->frame(s, seconds);
            };
        console::TerminalBackend backend(terminal, std::move(options));
        Presentation shown(backend, present_options(o));
        ChapterMarks chapter_marks(shown);
        marks = &chapter_marks;
        shown.run();
        terminal.restore();
        if (recorder) recorder->close();
        return exit_ok;
    } catch (const console::Interrupted& e) {
        terminal.restore();
        return exit_signal_base + e.signal;
    } catch (const std::exception& e) {
        terminal.restore();
        report_error(e.what());
        return exit_error;
    } catch (...) {
        terminal.restore();
        report_error("unexpected error");
        return exit_error;
    }
}

}  // namespace

void report_error(std::string_view what) {
    std::fprintf(stderr, "dutyplanner-demo: %.*s\n", static_cast<int>(what.size()), what.data());
}

int run_program(const Options& options) {
    // A closed pipe is a write error to report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    Options o = options;
    try {
        // The recording is named from where the program was started, not
        // from the schedule directory.
        if (!o.record.empty()) o.record = std::filesystem::absolute(o.record).string();
        if (!o.directory.empty() && chdir(o.directory.c_str()) != 0) {
            report_error("cannot enter directory " + o.directory + ": " + std::strerror(errno));
            return exit_error;
        }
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
    return run_program(parsed.options);
}

}  // namespace app

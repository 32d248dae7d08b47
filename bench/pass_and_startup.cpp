#include "pass_and_startup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "app/key_script_parser.h"
#include "app/options.h"
#include "app/program.h"
#include "console/asciicast.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "console/real_clock.h"
#include "pty_child.h"
#include "app/scene_sequence.h"

namespace bench {

Summary headless_pass_ms(int passes, const std::string& recording) {
    const app::ParseResult parsed = app::parse_options({"--headless", "--record", recording});
    if (!parsed.error.empty()) throw std::runtime_error(parsed.error);
    std::vector<double> ms;
    for (int i = 0; i <= passes; ++i) {
        const std::int64_t start = console::monotonic_ns();
        if (app::run_program(parsed.options) != app::exit_ok) throw std::runtime_error("headless pass failed");
        const std::int64_t end = console::monotonic_ns();
        if (i > 0) ms.push_back(static_cast<double>(end - start) / 1e6);
    }
    return summarize(ms);
}

ChildRun run_child(const std::vector<std::string>& args) {
    ChildRun r;
    const std::int64_t start = console::monotonic_ns();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        exec_program(args);
    }
    rusage usage{};
    wait4(pid, &r.status, 0, &usage);
    r.seconds = static_cast<double>(console::monotonic_ns() - start) / 1e9;
    r.max_rss_kb = usage.ru_maxrss;
    return r;
}

std::string repeated_passes_keys(int passes, std::int64_t pass_ticks) {
    std::string keys = "0:SPACE";
    for (int i = 1; i < passes; ++i) {
        const std::string t = std::to_string(pass_ticks * i);
        keys += "," + t + ":R," + t + ":SPACE";
    }
    return keys;
}

namespace {

// Resident memory of this process, from /proc/self/statm.
long resident_kb() {
    long pages = 0;
    long resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

RepeatedPasses run_repeated_passes(int passes, std::int64_t pass_ticks) {
    RepeatedPasses r;
    app::KeyScriptResult parsed = app::parse_key_script(repeated_passes_keys(passes, pass_ticks));
    if (!parsed.error.empty()) return r;
    console::ScreenRecorder recorder("/dev/null", console::RenderOptions{});
    console::HeadlessBackend backend(std::move(parsed.script));
    int prompts = 0;
    // The run-again prompt of pass k is presented at tick k * pass_ticks.
    backend.add_observer([&](const console::Screen& s, std::int64_t tick) {
        recorder.frame(s, static_cast<double>(tick) / console::RealClock::ticks_per_second);
        if (tick != pass_ticks * (prompts + 1)) return;
        ++prompts;
        if (prompts == 1) r.rss_first_kb = resident_kb();
        if (prompts == 10) r.rss_tenth_kb = resident_kb();
        if (prompts == passes) r.rss_last_kb = resident_kb();
    });
    const std::int64_t start = console::monotonic_ns();
    app::run_demo_on(backend);
    r.ms_per_pass = static_cast<double>(console::monotonic_ns() - start) / 1e6 / passes;
    r.complete = prompts == passes && backend.script().empty() && backend.now() == pass_ticks * passes;
    return r;
}

Summary first_frame_ms(const std::vector<std::string>& args, int runs, const std::string& frame_mark) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        PtyChild child([&args] { exec_program(args); });
        // Everything up to the first quiet spell: the program now waits for
        // a key (or has ended), its first frame on the terminal.
        child.read_until(child.started_ns() + 2'000'000'000, 200'000'000);
        const std::size_t at = child.output().find(frame_mark);
        if (at == std::string::npos) throw std::runtime_error("no first frame from " + args.front());
        // The first frame ends with the first burst of reads that holds the mark.
        std::size_t seen = 0;
        std::int64_t end = 0;
        for (std::size_t k = 0; k < child.arrivals().size(); ++k) {
            const Arrival& a = child.arrivals()[k];
            seen += a.bytes;
            end = a.ns;
            const bool burst_goes_on =
                k + 1 < child.arrivals().size() && child.arrivals()[k + 1].ns - a.ns < 2'000'000;
            if (seen > at && !burst_goes_on) break;
        }
        ms.push_back(static_cast<double>(end - child.started_ns()) / 1e6);
        child.finish(SIGTERM);
    }
    return summarize(ms);
}

}  // namespace bench

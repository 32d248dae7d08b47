/*
 * Measures headless passes of the demonstration and how soon a program's first frame arrives. On
 * the headless side a key script drives a backend on the virtual clock, whose observer hands each
 * presented screen to a recorder while the wall clock runs around the whole. On the start-up side
 * a PtyChild is read until it falls quiet, and the result is worked out from the bytes and arrival
 * times it has kept.
 */
#include "pass_and_startup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/key_script_parser.h"
#include "console/terminal/asciicast.h"
#include "console/core/console.h"
#include "console/core/headless_backend.h"
#include "console/core/real_clock.h"
#include "pty_child.h"
#include "app/scene_sequence.h"

namespace bench {

namespace {

// One headless run of the key script, recorded as the program records it.
double record_once_ms(const std::string& keys, bool flush_each_event, const std::string& recording) {
    app::KeyScriptResult parsed = app::parse_key_script(keys);
    if (!parsed.error.empty()) throw std::runtime_error(parsed.error);
    // The script is parsed before the clock starts, and the block below ends before it is read
    // again, so creating, closing and destroying the recorder all count.
    const std::int64_t start = console::monotonic_ns();
    {
        console::RecordingOptions options;
        options.overwrite = true;
        options.flush_each_event = flush_each_event;
        console::ScreenRecorder recorder(recording, console::RenderOptions{}, options);
        console::HeadlessBackend backend(std::move(parsed.script));
        backend.add_observer([&recorder](const console::Screen& s, std::int64_t tick) {
            recorder.frame(s, static_cast<double>(tick) / console::RealClock::ticks_per_second);
        });
        app::run_demo_on(backend);
        recorder.close();
    }
    return static_cast<double>(console::monotonic_ns() - start) / 1e6;
}

}  // namespace

RecordingTimes headless_recording_ms(int passes, int runs, std::int64_t pass_ticks, const std::string& recording) {
    const std::string keys = repeated_passes_keys(passes, pass_ticks);
    std::vector<double> buffered;
    std::vector<double> each;
    // One round more than `runs`, the first thrown away: 5 gives 12 recordings and 5 values of
    // each kind. Taking both kinds in every round spreads a slow change in machine load over both.
    for (int i = 0; i <= runs; ++i) {
        const double b = record_once_ms(keys, false, recording);
        const double e = record_once_ms(keys, true, recording);
        if (i == 0) continue;
        buffered.push_back(b);
        each.push_back(e);
    }
    return {summarize(buffered), summarize(each)};
}

ChildRun run_child(const std::vector<std::string>& args) {
    ChildRun r;
    std::string command = std::string(DP_FLOOR_BINARY) + " run";
    for (const auto& a : args) command += " '" + a + "'";
    const std::int64_t start = console::monotonic_ns();
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("cannot start " + args.front());
    // The floor program's output is read as two numbers, peak memory and status; anything else
    // gives status -1. The clock is read after pclose, so the time includes the shell and the
    // floor program.
    if (std::fscanf(p, "%ld %d", &r.max_rss_kb, &r.status) != 2) r.status = -1;
    pclose(p);
    r.seconds = static_cast<double>(console::monotonic_ns() - start) / 1e9;
    return r;
}

std::string repeated_passes_keys(int passes, std::int64_t pass_ticks) {
    std::string keys = "0:SPACE";
    for (int i = 1; i < passes; ++i) {
        // Three passes of 100 ticks give 0:SPACE,100:R,100:SPACE,200:R,200:SPACE. Both keys share
        // the prompt's tick, so the next pass starts without a gap.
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
    // statm counts in pages: 250 resident pages of 4096 bytes give 1000 kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

RepeatedPasses run_repeated_passes(int passes, std::int64_t pass_ticks) {
    RepeatedPasses r;
    app::KeyScriptResult parsed = app::parse_key_script(repeated_passes_keys(passes, pass_ticks));
    if (!parsed.error.empty()) return r;
    console::RecordingOptions options;
    options.overwrite = true;
    options.flush_each_event = false;
    const std::string path = (std::filesystem::temp_directory_path() / "dutyplanner-bench-passes.cast").string();
    console::ScreenRecorder recorder(path, console::RenderOptions{}, options);
    console::HeadlessBackend backend(std::move(parsed.script));
    int prompts = 0;
    // The run-again prompt of pass k is presented at tick k * pass_ticks.
    backend.add_observer([&](const console::Screen& s, std::int64_t tick) {
        recorder.frame(s, static_cast<double>(tick) / console::RealClock::ticks_per_second);
        // Counting a prompt moves the expected tick one pass on, so a second present at the same
        // tick is not counted again. If no present falls on an expected tick, the count stays
        // behind and the run is reported as incomplete. With fewer than 10 passes rss_tenth_kb
        // stays 0.
        if (tick != pass_ticks * (prompts + 1)) return;
        ++prompts;
        if (prompts == 1) r.rss_first_kb = resident_kb();
        if (prompts == 10) r.rss_tenth_kb = resident_kb();
        if (prompts == passes) r.rss_last_kb = resident_kb();
    });
    const std::int64_t start = console::monotonic_ns();
    app::run_demo_on(backend);
    r.ms_per_pass = static_cast<double>(console::monotonic_ns() - start) / 1e6 / passes;
    // Complete means that every prompt was seen, no key is left over and the clock stopped exactly
    // at the last prompt.
    r.complete = prompts == passes && backend.script().empty() && backend.now() == pass_ticks * passes;
    recorder.close();
    std::filesystem::remove(path);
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
            // Reads less than 2 ms apart belong to one burst. With the mark at offset 500 and
            // reads of 400 bytes at 3.0 ms, 300 at 3.5 ms and 50 at 9 ms, the second read passes
            // the mark and ends its burst, so the frame ends at 3.5 ms.
            const bool burst_goes_on =
                k + 1 < child.arrivals().size() && child.arrivals()[k + 1].ns - a.ns < 2'000'000;
            if (seen > at && !burst_goes_on) break;
        }
        ms.push_back(static_cast<double>(end - child.started_ns()) / 1e6);
        child.finish(SIGTERM);
    }
    return summarize(ms);
}

std::string first_frame_bytes(const std::vector<std::string>& args) {
    PtyChild child([&args] { exec_program(args); });
    child.read_until(child.started_ns() + 2'000'000'000, 200'000'000);
    // Copied before finish, which goes on reading and would add what the program writes on its way
    // out.
    std::string bytes = child.output();
    child.finish(SIGTERM);
    return bytes;
}

}  // namespace bench

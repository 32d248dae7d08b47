// dutyplanner-bench: measures the demonstration's pacing, processor use,
// output volume, headless pass and start-up, each beside its comparison in
// the same run, and prints one table of the figures, their targets and
// their ratios. Run from the build tree by `make bench`.
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "link_models.h"
#include "output_volume.h"
#include "pacing.h"
#include "pass_and_startup.h"
#include "stats.h"
#include "table.h"

namespace {

using bench::fixed;
using bench::Row;
using bench::verdict;

// Defaults describe the full run; parse changes only the fields that have an option, so the run
// counts and the lengths of the in-process and busy-wait runs are fixed here. The three *_only
// flags make main return early and are tested in the order exports, models, links, so when several
// are given the first of these wins.
struct Settings {
    // 1e9 s is longer than a pass, so the std::min in main falls back to the pass's own length
    // plus 30 s.
    double window_seconds = 1e9;  // outside pacing: a whole pass (--quick: 60 s)
    double in_process_seconds = 20;
    double busy_seconds = 4;      // length of the busy-wait comparison runs
    int recording_runs = 5;       // timed runs of 100 passes, each way
    int pass_runs = 20;           // timed runs of one pass, each way
    int memory_passes = 1000;     // passes of the memory run
    int starts = 20;              // timed start-ups, each program
    std::string static_binary = DP_STATIC_BINARY;  // `make dist`'s static executable, when there
    int static_starts = 100;      // start-ups of each build, by turns
    bool links_only = false;      // only the passes on slow links and simulated links
    bool models_only = false;     // only the passes on simulated links
    // run_link_models cuts this to three times the pass's length plus 30 s. main announces a
    // window only when it is below 1e8, which tells a given value from this default.
    double model_seconds = 1e9;   // their window after the SPACEBAR (default: a whole pass)
    std::string model;            // only the models whose names hold this
    std::string trace_dir;        // where their programs write their pacing traces
    bool exports_only = false;    // only the exports of a pass
    std::string before_binary;    // another build whose slow-link passes stand beside ours
};

// Takes the first "model name" line and skips the colon and the blank after it. A file that cannot
// be opened makes getline fail at once, so that case also ends at "unknown processor".
std::string cpu_model() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown processor";
}

// A comparison of zero or less gives "-" instead of a division by zero, so a comparison that
// measured nothing still yields a printable cell. ratio(3, 2) is "1.50".
std::string ratio(double ours, double other, int decimals = 2) {
    return other > 0 ? fixed(ours / other, decimals) : "-";
}

// Takes a share, not a percentage: pct(0.002, 3) is "0.200%".
std::string pct(double share, int decimals) { return fixed(share * 100, decimals) + "%"; }

// An option that needs a value matches only when another argument follows. A trailing "--model"
// therefore falls through to the usage text, as an unknown option does. The ++i inside a branch
// consumes the value so that the loop does not read it as an option.
Settings parse(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") s.window_seconds = 60;
        else if (a == "--memory-passes" && i + 1 < argc) s.memory_passes = std::atoi(argv[++i]);
        else if (a == "--static" && i + 1 < argc) s.static_binary = argv[++i];
        else if (a == "--links-only") s.links_only = true;
        else if (a == "--exports-only") s.exports_only = true;
        else if (a == "--before" && i + 1 < argc) s.before_binary = argv[++i];
        else if (a == "--models-only") s.models_only = true;
        else if (a == "--model-seconds" && i + 1 < argc) s.model_seconds = std::atof(argv[++i]);
        else if (a == "--model" && i + 1 < argc) s.model = argv[++i];
        else if (a == "--trace-dir" && i + 1 < argc) s.trace_dir = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: dutyplanner-bench [--quick] [--memory-passes N] [--static EXECUTABLE] [--links-only]"
                         " [--exports-only] [--before EXECUTABLE]"
                         " [--models-only] [--model-seconds S] [--model NAME] [--trace-dir DIR]\n");
            std::exit(2);
        }
    }
    // The memory run measures growth from pass 10 on, so fewer than ten passes would leave it no
    // base. Text that atoi reads as 0 ends up here as 10 as well.
    if (s.memory_passes < 10) s.memory_passes = 10;
    return s;
}

std::string ms(double v, int decimals = 3) { return fixed(v, decimals) + " ms"; }
std::string secs(double v) { return fixed(v, 2) + " s"; }

}  // namespace

int main(int argc, char** argv) {
    const Settings set = parse(argc, argv);
    // Comes before the first measurement, so a data directory that cannot be entered ends the run
    // with status 1 before anything is timed.
    if (chdir(DP_DATA) != 0) {
        std::fprintf(stderr, "dutyplanner-bench: cannot enter %s\n", DP_DATA);
        return 1;
    }
    // Zeroed first, so that the names print as empty strings should uname fail.
    utsname un{};
    uname(&un);
    std::printf("Machine: %s, nproc %u, %s %s\n", cpu_model().c_str(), std::thread::hardware_concurrency(), un.sysname,
                un.release);
    // Into a file or pipe stdout is buffered, and the table follows only after long measurements.
    // Flushing shows the machine line at once and leaves no pending text for a forked child to
    // inherit a copy of. Progress goes to stderr and so stays out of the table.
    std::fflush(stdout);
    std::vector<Row> rows;

    // The pass's length and its bytes first: the other runs need the length.
    std::fprintf(stderr, "output volume of a pass ...\n");
    // Needed in every mode, even for the exports alone. Its pass_ticks go to the link, recording
    // and memory runs, and pass_seconds bounds the outside pacing run and stands beside the
    // video's encoding time. At 18.2 ticks a second, 1,820 ticks make 100 s.
    const bench::VolumeResult v = bench::measure_output_volume(1);
    const double pass_seconds = static_cast<double>(v.pass_ticks) / 18.2;

    // 8. Exports of a whole pass: the GIF at scale 1 beside the pass's
    // recording, and the video (where ffmpeg is).
    const std::string cast = (std::filesystem::temp_directory_path() / "dutyplanner-bench.cast").string();
    // Kept as a lambda because it runs from two places: alone under --exports-only, or last in a
    // full run. It appends to rows and deletes its own GIF, SVG and MP4, but leaves the recording
    // at cast, which both callers remove after printing the table.
    auto export_rows = [&]() {
        std::fprintf(stderr, "exports of a whole pass ...\n");
        const auto dir = std::filesystem::temp_directory_path();
        const std::string gif = (dir / "dutyplanner-bench.gif").string();
        const bench::ChildRun gif_run = bench::run_child({DP_DEMO_BINARY, "--export", gif, "--overwrite"});
        const bench::ChildRun cast_run = bench::run_child({DP_DEMO_BINARY, "--headless", "--overwrite", "--record", cast});
        // Stays 0 when the export fails, and the SVG size row below then shows "-" for its ratio.
        double gif_bytes = 0;
        if (gif_run.status == 0 && std::filesystem::exists(gif)) {
            gif_bytes = static_cast<double>(std::filesystem::file_size(gif));
            const auto cast_bytes = static_cast<double>(std::filesystem::file_size(cast));
            // File sizes are in decimal megabytes, so the target is 1,000,000 bytes. The memory
            // rows divide kilobytes by 1024 instead, and their 64 MB limit is 65,536 KB.
            rows.push_back({"GIF of a whole pass, 720 x 400", fixed(gif_bytes / 1e6, 3) + " MB", "< 1 MB",
                            "the pass's asciicast " + fixed(cast_bytes / 1e6, 3) + " MB", ratio(gif_bytes, cast_bytes),
                            verdict(gif_bytes < 1e6)});
            rows.push_back({"Time to write the whole pass's GIF", secs(gif_run.seconds), "< 2 s",
                            "its asciicast " + secs(cast_run.seconds), ratio(gif_run.seconds, cast_run.seconds),
                            verdict(gif_run.seconds < 2)});
            rows.push_back({"Peak memory writing the GIF (ru_maxrss)",
                            fixed(static_cast<double>(gif_run.max_rss_kb) / 1024, 2) + " MB", "< 64 MB",
                            "its asciicast " + fixed(static_cast<double>(cast_run.max_rss_kb) / 1024, 2) + " MB",
                            ratio(static_cast<double>(gif_run.max_rss_kb), static_cast<double>(cast_run.max_rss_kb)),
                            verdict(gif_run.max_rss_kb < 64 * 1024)});
        } else {
            rows.push_back({"GIF of a whole pass", "failed (status " + std::to_string(gif_run.status) + ")", "< 1 MB", "",
                            "-", verdict(false)});
        }
        // Runs after a failed export too: remove returns false for a file that does not exist and
        // throws nothing.
        std::filesystem::remove(gif);
        // The same pass's recording converted by the npm package svg-term-cli
        // (make bench installs it into build-bench/node where npm is).
        if (std::filesystem::exists(DP_SVG_TERM)) {
            std::fprintf(stderr, "the recording converted by svg-term-cli (minutes) ...\n");
            const std::string svg = (dir / "dutyplanner-bench.svg").string();
            const bench::ChildRun svg_run = bench::run_child({DP_SVG_TERM, "--in", cast, "--out", svg});
            // A missing output counts as 0 bytes, and the label then carries the converter's exit
            // status, so a failed conversion still leaves its rows in the table.
            const double svg_bytes =
                std::filesystem::exists(svg) ? static_cast<double>(std::filesystem::file_size(svg)) : 0;
            const std::string how = svg_run.status == 0 ? "" : " (failed, status " + std::to_string(svg_run.status) + ")";
            // Here the other program's figure is divided by ours, the reverse of the rows above: a
            // ratio over 1 means that our GIF is the smaller, and in the next two rows the quicker
            // and the lighter.
            rows.push_back({"... the same pass's asciicast converted by svg-term-cli: size" + how,
                            fixed(svg_bytes / 1e6, 3) + " MB", "", "our GIF", ratio(svg_bytes, gif_bytes), "info"});
            rows.push_back({"... its time", secs(svg_run.seconds), "", "our GIF " + secs(gif_run.seconds),
                            ratio(svg_run.seconds, gif_run.seconds, 0), "info"});
            rows.push_back({"... its peak memory (ru_maxrss)",
                            fixed(static_cast<double>(svg_run.max_rss_kb) / 1024, 1) + " MB", "",
                            "our GIF " + fixed(static_cast<double>(gif_run.max_rss_kb) / 1024, 2) + " MB",
                            ratio(static_cast<double>(svg_run.max_rss_kb), static_cast<double>(gif_run.max_rss_kb), 0),
                            "info"});
            std::filesystem::remove(svg);
        } else {
            std::fprintf(stderr, "svg-term-cli not in build-bench/node (npm): the comparison is not made\n");
        }
        // The shell's own lookup decides: status 0 means that ffmpeg is on the PATH. Its printed
        // path is discarded so that it does not get into the table's output.
        if (std::system("command -v ffmpeg >/dev/null 2>&1") == 0) {
            const std::string mp4 = (dir / "dutyplanner-bench.mp4").string();
            const bench::ChildRun mp4_run = bench::run_child({DP_DEMO_BINARY, "--export", mp4, "--overwrite"});
            const double mp4_bytes =
                std::filesystem::exists(mp4) ? static_cast<double>(std::filesystem::file_size(mp4)) : 0;
            // The ratio is encoding time over the pass's playing time, so 0.05 means twenty times
            // faster than the pass plays. The row has no target and cannot fail.
            rows.push_back({"Video of a whole pass, 1440 x 800 H.264 at 36.4 frames/s: time to encode",
                            mp4_run.status == 0 ? secs(mp4_run.seconds) : "failed", "",
                            "the pass itself " + secs(pass_seconds), ratio(mp4_run.seconds, pass_seconds), "info"});
            rows.push_back({"... its size, and the peak memory of the program or ffmpeg",
                            fixed(mp4_bytes / 1e6, 2) + " MB, " +
                                fixed(static_cast<double>(mp4_run.max_rss_kb) / 1024, 1) + " MB",
                            "", "the GIF's time " + secs(gif_run.seconds), "-", "info"});
            std::filesystem::remove(mp4);
        } else {
            std::fprintf(stderr, "ffmpeg not found (Debian package ffmpeg): the video export is not measured\n");
        }
    };
    // By now only the output volume has been measured, and the video row needs its pass length.
    if (set.exports_only) {
        export_rows();
        bench::print_table(rows, stdout);
        std::filesystem::remove(cast);
        return 0;
    }

    // 0. Simulated links: latency, jitter, stalls, a terminal that stops answering.
    std::fprintf(stderr, "passes behind simulated links at speeds 1 and 10%s ...\n",
                 set.model_seconds < 1e8 ? (", " + fixed(set.model_seconds, 0) + " s each").c_str() : "");
    // All the runs go at the same time, and nothing is reported until the slowest has ended.
    // Results come model by model, each at speed 1 and then 10. A name given with --model that
    // matches no model gives no rows. A run that threw still has its four rows, with zero figures
    // and the message in its note.
    for (const bench::LinkModelResult& m : bench::run_link_models({1, 10}, set.model_seconds, set.model, set.trace_dir)) {
        if (!m.note.empty()) std::fprintf(stderr, "warning: %s at speed %g: %s\n", m.model.c_str(), m.speed, m.note.c_str());
        const std::string what = ", " + m.model + ", speed " + fixed(m.speed, 0) + (m.whole_pass ? "" : " (part of a pass)");
        // The targets are picked by words in the names that link_models() gives. Renaming a model
        // there can turn its judged rows into "info" without any error, so the two must change
        // together. The stalls model holds "stall", not "stop", and so gets no lateness target.
        const bool jitter = m.model.find("jitter") != std::string::npos;
        const bool stops = m.model.find("stop") != std::string::npos;
        const bool long_constant = m.model.find("constant 300") != std::string::npos && m.speed == 10;
        // Two zero counts are equal and give "1.00", where ratio would print "-". Only a count
        // against none, such as 3 to 0, gives "-".
        const auto count_ratio = [](std::size_t a, std::size_t b) {
            return b > 0 ? fixed(static_cast<double>(a) / static_cast<double>(b), 2) : (a == 0 ? "1.00" : "-");
        };
        // The test for typed > 0 matters: a run that never started has 0 of 0 characters shown
        // alone, which would otherwise meet "all".
        rows.push_back({"Typed characters shown on their own" + what,
                        std::to_string(m.typed_alone) + " of " + std::to_string(m.typed), jitter ? "all" : "",
                        "link alone " + std::to_string(m.typed) + " of " + std::to_string(m.typed), "-",
                        jitter ? verdict(m.typed > 0 && m.typed_alone == m.typed) : "info"});
        // Jitter bunches characters by itself, so ours may exceed the link alone by a tenth:
        // against 20 on the link, 22 passes and 23 fails. With none on the link, ours must be none
        // too. The result is used only for jitter and for the 300 ms link at speed 10.
        const bool bunch_ok = jitter ? static_cast<double>(m.bunched) <= 1.1 * static_cast<double>(m.link_bunched)
                                     : m.bunched <= m.link_bunched;
        rows.push_back({"Typed characters bunched (within 10 ms of the one before)" + what, std::to_string(m.bunched),
                        jitter ? "<= 1.1 x link" : (long_constant ? "<= link" : ""),
                        "link alone " + std::to_string(m.link_bunched), count_ratio(m.bunched, m.link_bunched),
                        jitter || long_constant ? verdict(bunch_ok) : "info"});
        // Jitter is judged on p99 against the link alone, where 200 ms allows 240 ms. The model
        // whose answers stop is judged on its worst character against a fixed second, because one
        // long wait for an answer could hide above the p99. The ratio column compares the p99
        // figures in either case.
        rows.push_back({"Typed-character lateness p99 (worst)" + what,
                        ms(m.late_p99_ms, 0) + " (" + fixed(m.late_worst_ms, 0) + ")",
                        jitter ? "<= 1.2 x link" : (stops ? "worst <= 1000 ms" : ""),
                        "link alone " + ms(m.link_late_p99_ms, 0) + " (" + fixed(m.link_late_worst_ms, 0) + ")",
                        ratio(m.late_p99_ms, m.link_late_p99_ms),
                        jitter ? verdict(m.late_p99_ms <= 1.2 * m.link_late_p99_ms)
                               : (stops ? verdict(m.late_worst_ms <= 1000) : "info")});
        // The allowance is a fixed 300 ms over the link's own p95, not a factor: with 220 ms on
        // the link alone, draws may be up to 520 ms late.
        rows.push_back({"Screen draws lateness p95 (" + std::to_string(m.draws) + " draws, " + std::to_string(m.requests) +
                            " requests, " + std::to_string(m.answers) + " answered)" + what,
                        ms(m.draw_p95_ms, 0), jitter ? "<= link + 300 ms" : "", "link alone " + ms(m.link_draw_p95_ms, 0),
                        ratio(m.draw_p95_ms, m.link_draw_p95_ms),
                        jitter ? verdict(m.draw_p95_ms <= m.link_draw_p95_ms + 300) : "info"});
    }
    // Tested before links_only, so with both flags the slow-link passes are not run.
    if (set.models_only) {
        bench::print_table(rows, stdout);
        return 0;
    }

    // links_only skips just the pacing runs; the simulated links above have already run, and the
    // slow-link rows below still follow.
    if (!set.links_only) {
        // 1. Pacing in this process: sleep, render and write to a pseudo-terminal.
        const int ticks = static_cast<int>(set.in_process_seconds * 18.2);
        std::fprintf(stderr, "pacing in process (%d ticks) ...\n", ticks);
        // 20 s at 18.2 ticks a second gives 364 ticks. The busy-wait run beside it has 4 s, 72.8
        // ticks cut to 72, so its p99 and worst rest on far fewer samples.
        const bench::PacingResult in = bench::pacing_in_process(ticks);
        const bench::PacingResult in_busy = bench::pacing_in_process(static_cast<int>(set.busy_seconds * 18.2), true);
        const std::string in_what = " (in process, sleep + render + write, " + std::to_string(in.lateness_ms.count) + " ticks)";
        rows.push_back({"Present lateness p99" + in_what, ms(in.lateness_ms.p99), "<= 0.5 ms",
                        "busy wait " + ms(in_busy.lateness_ms.p99), ratio(in.lateness_ms.p99, in_busy.lateness_ms.p99),
                        verdict(in.lateness_ms.p99 <= 0.5)});
        rows.push_back({"Present lateness worst" + in_what, ms(in.lateness_ms.worst), "<= 3 ms",
                        "busy wait " + ms(in_busy.lateness_ms.worst), ratio(in.lateness_ms.worst, in_busy.lateness_ms.worst),
                        verdict(in.lateness_ms.worst <= 3)});

        // 2. Pacing from outside, beside the floor ticker under the same reader.
        std::fprintf(stderr, "demonstration and floor ticker on pseudo-terminals (%s) ...\n",
                     set.window_seconds < pass_seconds ? (fixed(set.window_seconds, 0) + " s").c_str() : "a whole pass");
        // The 30 s beyond the pass leave room for it to finish. With --quick the window is 60 s if
        // the pass is longer than 30 s, and span then names the seconds actually measured unless
        // the whole pass was seen.
        const bench::OutsideRun out = bench::run_demo_and_floor(std::min(set.window_seconds, pass_seconds + 30));
        if (!out.note.empty()) std::fprintf(stderr, "warning: %s\n", out.note.c_str());
        const std::string span = out.whole_pass ? "a whole pass" : fixed(out.demo.seconds, 0) + " s";
        const std::string out_what = " (outside, last byte, " + span + ", " + std::to_string(out.demo.lateness_ms.count) +
                                     " typed of " + std::to_string(out.presents) + " presents)";
        const double p99_ratio = out.floor.lateness_ms.p99 > 0 ? out.demo.lateness_ms.p99 / out.floor.lateness_ms.p99 : 0;
        // The target is relative because the floor ticker does the least a program can do on this
        // machine: 0.12 ms against a floor of 0.10 ms is 1.20 and passes, however slow the machine
        // is. The worst case in the next row hangs on single events and is only reported.
        rows.push_back({"Typed-character lateness p99" + out_what, ms(out.demo.lateness_ms.p99), "<= 1.5 x floor",
                        "floor ticker " + ms(out.floor.lateness_ms.p99), fixed(p99_ratio, 2), verdict(p99_ratio <= 1.5)});
        rows.push_back({"Typed-character lateness worst" + out_what, ms(out.demo.lateness_ms.worst), "",
                        "floor ticker " + ms(out.floor.lateness_ms.worst),
                        ratio(out.demo.lateness_ms.worst, out.floor.lateness_ms.worst), "info"});
        // duration_error is a share, so the limit 0.0001 is the 0.01% in the target column: over
        // 1,000 s the ticks may be out by less than 0.1 s.
        rows.push_back({"Drift of the tick rate (outside, " + span + ")", pct(out.demo.duration_error, 5), "< 0.01%",
                        "floor ticker " + pct(out.floor.duration_error, 5), ratio(out.demo.duration_error, out.floor.duration_error),
                        verdict(out.demo.duration_error < 0.0001)});
        std::fprintf(stderr, "busy-waiting demonstration (%.0f s) ...\n", set.busy_seconds);
        const double busy_cpu = bench::busy_demo_cpu_share(set.busy_seconds);
        // The limit 0.002 is 0.2% of one core, which is 2 s of processor time in a run of 1,000 s.
        // Five decimals are needed since the busy wait's share is so much larger.
        rows.push_back({"CPU over the real-time run (" + span + ")", pct(out.cpu_share, 3) + " of a core", "<= 0.2%",
                        "busy wait " + pct(busy_cpu, 1), ratio(out.cpu_share, busy_cpu, 5), verdict(out.cpu_share <= 0.002)});
    }

    // 3. A slow link and a stalled reader, at speed 100, for our build and
    // (--before) another beside it.
    const double earliest_on_slow_link = bench::earliest_prompt_seconds(1920, 100);
    // Adds the five rows of one build, with whose appended to each label to keep two builds apart.
    // The link bound is worked out once outside, and both builds are given the same pass_ticks, so
    // the program named by --before is held to the length of this build's pass.
    auto link_rows = [&](const std::string& program, const std::string& whose) {
        std::fprintf(stderr, "passes at speed 100 on a fast reader, 19,200 baud and a 3-s stall%s ...\n", whose.c_str());
        const bench::LinkRun fast = bench::run_pass_on_link(program, 100, {}, v.pass_ticks);
        // 1,920 bytes a second is 19,200 baud at ten bits a byte: eight data bits with a start and
        // a stop bit.
        const bench::LinkRun slow = bench::run_pass_on_link(program, 100, {1920, 0, 0}, v.pass_ticks);
        const bench::LinkRun stall = bench::run_pass_on_link(program, 100, {0, 1.0, 3.0}, v.pass_ticks);
        for (const auto* run : {&fast, &slow, &stall})
            if (!run->note.empty()) std::fprintf(stderr, "warning: %s\n", run->note.c_str());
        const std::string nominal = "nominal " + secs(fast.nominal_seconds);
        // A time of 0 is no finished pass and must not count as a quick one. With a nominal 10 s,
        // up to 10.5 s is on time.
        auto on_time = [](const bench::LinkRun& r) { return r.pass_seconds > 0 && r.pass_seconds <= r.nominal_seconds * 1.05; };
        auto screen_note = [](const bench::LinkRun& r) { return r.same_final_screen ? "" : ", final screen WRONG"; };
        rows.push_back({"Pass at speed 100, fast reader" + whose, secs(fast.pass_seconds) + screen_note(fast), "within 5%",
                        nominal, ratio(fast.pass_seconds, fast.nominal_seconds, 3),
                        verdict(on_time(fast) && fast.same_final_screen)});
        rows.push_back({"Bytes a fast reader received for the pass, " + std::to_string(fast.requests) +
                            " requests for the terminal's attributes among them" + whose,
                        std::to_string(fast.bytes), "", "the renderer's frames " + std::to_string(v.ours),
                        ratio(static_cast<double>(fast.bytes), static_cast<double>(v.ours), 4), "info"});
        // Being on time is not enough: output can be quick because frames were left out, so the
        // final screen must also be right. The three judged rows of this group share both
        // conditions.
        rows.push_back({"Pass at speed 100, reader at 19,200 baud" + whose, secs(slow.pass_seconds) + screen_note(slow),
                        "within 5%", nominal, ratio(slow.pass_seconds, slow.nominal_seconds, 3),
                        verdict(on_time(slow) && slow.same_final_screen)});
        rows.push_back({"... against the earliest the link allows" + whose, secs(slow.pass_seconds), "",
                        "earliest " + secs(earliest_on_slow_link), ratio(slow.pass_seconds, earliest_on_slow_link, 3),
                        "info"});
        // The time lost is held at zero, as a pass a little shorter than nominal would otherwise
        // show a negative loss.
        rows.push_back({"Pass at speed 100, reader stalled 3 s" + whose + " (time lost " +
                            secs(std::max(0.0, stall.pass_seconds - stall.nominal_seconds)) + ")",
                        secs(stall.pass_seconds) + screen_note(stall), "within 5%", nominal,
                        ratio(stall.pass_seconds, stall.nominal_seconds, 3),
                        verdict(on_time(stall) && stall.same_final_screen)});
    };
    link_rows(DP_DEMO_BINARY, "");
    if (!set.before_binary.empty()) link_rows(set.before_binary, ", before (" + set.before_binary + ")");
    if (set.links_only) {
        bench::print_table(rows, stdout);
        return 0;
    }

    // 4. Output volume.
    rows.push_back({"Bytes for a whole pass at 256 colours (" + std::to_string(v.frames) + " presents)", std::to_string(v.ours),
                    "< 44000", "ncurses " + std::to_string(v.curses),
                    ratio(static_cast<double>(v.ours), static_cast<double>(v.curses), 3), verdict(v.ours < 44000)});
    // The ncurses count is the same as in the row above, since its mirror draws with colour
    // numbers 0 to 15. This row is therefore the like-for-like one, while the target is set on the
    // 256-colour output.
    rows.push_back({"Bytes for a whole pass, both in 16 colours", std::to_string(v.ours16), "",
                    "ncurses " + std::to_string(v.curses),
                    ratio(static_cast<double>(v.ours16), static_cast<double>(v.curses), 3), "info"});
    rows.push_back({"Bytes for a whole pass vs naive repaint", std::to_string(v.ours), "",
                    "full repaint " + std::to_string(v.naive),
                    ratio(static_cast<double>(v.ours), static_cast<double>(v.naive), 4), "info"});
    rows.push_back({"Bytes of the first paint", std::to_string(v.first_ours), "", "ncurses " + std::to_string(v.first_curses),
                    ratio(static_cast<double>(v.first_ours), static_cast<double>(v.first_curses)), "info"});
    // Both averages fall back to 0 when no frame changed a single cell, which avoids dividing by
    // zero.
    const double typed_ours = v.typed ? static_cast<double>(v.typed_ours) / static_cast<double>(v.typed) : 0;
    const double typed_curses = v.typed ? static_cast<double>(v.typed_curses) / static_cast<double>(v.typed) : 0;
    rows.push_back({"Bytes per typed character (" + std::to_string(v.typed) + " one-cell frames)", fixed(typed_ours, 2),
                    "<= 1.5", "ncurses " + fixed(typed_curses, 2), ratio(typed_ours, typed_curses), verdict(typed_ours <= 1.5)});
    // What remains after the one-cell frames. The counts are unsigned, so these differences hold
    // only because the typed frames and their bytes are part of the totals; counting them
    // separately would make the results wrap.
    const std::size_t other = v.frames - v.typed;
    const std::size_t other_ours = v.ours - v.typed_ours;
    const std::size_t other_curses = v.curses - v.typed_curses;
    rows.push_back({"Bytes for the other " + std::to_string(other) + " presents (screens drawn)", std::to_string(other_ours),
                    "", "ncurses " + std::to_string(other_curses),
                    ratio(static_cast<double>(other_ours), static_cast<double>(other_curses)), "info"});
    // Both counts must be zero. A wrong ncurses frame fails the row as well, for its byte count is
    // a fair comparison only when it draws the same screens.
    rows.push_back({"Frames not as presented, in libvterm (" + std::to_string(v.checked) + " checked)",
                    std::to_string(v.ours_wrong), "0, as ncurses", "ncurses " + std::to_string(v.curses_wrong), "-",
                    verdict(v.ours_wrong == 0 && v.curses_wrong == 0)});
    if (!v.first_wrong.empty()) std::fprintf(stderr, "first difference: %s\n", v.first_wrong.c_str());

    // 5. The headless recording, buffered beside written event by event.
    std::fprintf(stderr, "headless recordings ...\n");
    // The runs of 100 passes spread the cost of starting the program thinly, while in the runs of
    // one pass it weighs fully, hence the separate targets of 0.5 and 0.7 below.
    const bench::RecordingTimes hundred = bench::headless_recording_ms(100, set.recording_runs, v.pass_ticks, cast);
    const bench::RecordingTimes one = bench::headless_recording_ms(1, set.pass_runs, v.pass_ticks, cast);
    // Medians are divided, so one disturbed run among the five or twenty does not decide the
    // verdict. 40 ms against 100 ms is 0.40 and meets the target.
    const double hundred_ratio = hundred.buffered_ms.median / hundred.each_event_ms.median;
    const double one_ratio = one.buffered_ms.median / one.each_event_ms.median;
    rows.push_back({"Headless recording of 100 passes in one run (median of " + std::to_string(hundred.buffered_ms.count) + ")",
                    ms(hundred.buffered_ms.median, 1), "<= 0.5 x", "event by event " + ms(hundred.each_event_ms.median, 1),
                    fixed(hundred_ratio, 2), verdict(hundred_ratio <= 0.5)});
    rows.push_back({"Headless recording of one pass (median of " + std::to_string(one.buffered_ms.count) + ")",
                    ms(one.buffered_ms.median, 2) + " (worst " + fixed(one.buffered_ms.worst, 2) + ")", "<= 0.7 x",
                    "event by event " + ms(one.each_event_ms.median, 2), fixed(one_ratio, 2), verdict(one_ratio <= 0.7)});

    // 6. Memory, beside a trivial program's exec.
    const bench::ChildRun pass_run = bench::run_child({DP_DEMO_BINARY, "--headless", "--overwrite", "--record", cast});
    // The floor program returns from main at once in this mode, so its peak is about what loading
    // a small C++ program costs.
    const bench::ChildRun floor_run = bench::run_child({DP_FLOOR_BINARY, "exit"});
    rows.push_back({"Peak memory of a headless pass (ru_maxrss)", fixed(static_cast<double>(pass_run.max_rss_kb) / 1024, 2) + " MB",
                    "< 8 MB", "trivial program " + fixed(static_cast<double>(floor_run.max_rss_kb) / 1024, 2) + " MB",
                    ratio(static_cast<double>(pass_run.max_rss_kb), static_cast<double>(floor_run.max_rss_kb)),
                    verdict(pass_run.max_rss_kb < 8 * 1024)});
    std::fprintf(stderr, "%d passes in one run ...\n", set.memory_passes);
    const bench::RepeatedPasses many = bench::run_repeated_passes(set.memory_passes, v.pass_ticks);
    // Growth counts from pass 10, leaving out what the first passes allocate once and keep. The
    // value is signed, because memory may also shrink, and up to 64 KB passes as flat. With the
    // minimum of ten passes the last pass is the base itself, so the figure says little.
    const long growth = many.rss_last_kb - many.rss_tenth_kb;
    rows.push_back({"Resident memory after " + std::to_string(set.memory_passes) + " passes in one run (" +
                        fixed(many.ms_per_pass, 2) + " ms a pass)",
                    "+" + std::to_string(growth) + " KB since pass 10", "flat",
                    "pass 1 " + fixed(static_cast<double>(many.rss_first_kb) / 1024, 2) + " MB, last " +
                        fixed(static_cast<double>(many.rss_last_kb) / 1024, 2) + " MB",
                    ratio(static_cast<double>(many.rss_last_kb), static_cast<double>(many.rss_first_kb), 3),
                    verdict(many.complete && growth <= 64)});

    // 7. Start-up, beside a trivial program that writes the same first frame.
    std::fprintf(stderr, "start-ups ...\n");
    const std::string frame_file = (std::filesystem::temp_directory_path() / "dutyplanner-bench-frame").string();
    {
        // The inner block closes the stream, which writes out its buffer, before the floor program
        // opens the file. Binary mode keeps the escape sequences byte for byte.
        std::ofstream f(frame_file, std::ios::binary);
        f << bench::first_frame_bytes({DP_DEMO_BINARY});
    }
    // The floor program replays the demonstration's own first frame, so this mark occurs in the
    // output of both and one mark serves for timing them.
    const std::string mark = "\x1b[2J";  // ED 2 of the first paint
    const bench::Summary start = bench::first_frame_ms({DP_DEMO_BINARY}, set.starts, mark);
    const bench::Summary frame_floor = bench::first_frame_ms({DP_FLOOR_BINARY, "frame", frame_file}, set.starts, mark);
    rows.push_back({"Start-up to the first frame (median of " + std::to_string(start.count) + ")",
                    ms(start.median, 2) + " (worst " + fixed(start.worst, 2) + ")", "< 5 ms",
                    "trivial program, same frame " + ms(frame_floor.median, 2) + " (worst " + fixed(frame_floor.worst, 2) + ")",
                    ratio(start.median, frame_floor.median), verdict(start.median < 5)});
    // The static executable of `make dist` beside this dynamic build, both
    // from an empty directory (so that both read their built-in weeks),
    // started by turns so that a busy spell of the machine falls on both.
    if (std::filesystem::exists(set.static_binary)) {
        std::fprintf(stderr, "start-ups of the static executable and the dynamic build by turns ...\n");
        // The working directory belongs to the whole process, so its absolute path is kept for the
        // way back; the exports at the end are then started from the data directory again.
        const std::string here = std::filesystem::current_path().string();
        const auto empty = std::filesystem::temp_directory_path() / "dutyplanner-bench-empty";
        std::filesystem::create_directories(empty);
        std::filesystem::current_path(empty);
        std::vector<double> dynamic_ms;
        std::vector<double> static_ms;
        // Each call times a single start, whose median is that one sample. The statistics over all
        // the turns are made afterwards by summarize.
        for (int i = 0; i < set.static_starts; ++i) {
            dynamic_ms.push_back(bench::first_frame_ms({DP_DEMO_BINARY}, 1, "\x1b[2J").median);
            static_ms.push_back(bench::first_frame_ms({set.static_binary}, 1, "\x1b[2J").median);
        }
        std::filesystem::current_path(here);
        // remove deletes a directory only when it is empty and throws otherwise, so a program that
        // left a file there would end the bench here.
        std::filesystem::remove(empty);
        const bench::Summary dynamic_start = bench::summarize(dynamic_ms);
        const bench::Summary static_start = bench::summarize(static_ms);
        rows.push_back({"Start-up to the first frame, static executable (median of " +
                            std::to_string(static_start.count) + ")",
                        fixed(static_start.median, 2) + " ms (worst " + fixed(static_start.worst, 2) + ")",
                        "< dynamic", "dynamic build " + fixed(dynamic_start.median, 2) + " ms (worst " +
                        fixed(dynamic_start.worst, 2) + ")",
                        ratio(static_start.median, dynamic_start.median),
                        verdict(static_start.median < dynamic_start.median)});
    } else {
        std::fprintf(stderr, "no static executable at %s (make dist makes it): its start-up is not measured\n",
                     set.static_binary.c_str());
    }

    // Comes last in a full run, as the SVG conversion alone can take minutes. It records to cast
    // afresh, so the recordings made there earlier do not matter.
    export_rows();
    bench::print_table(rows, stdout);
    std::filesystem::remove(cast);
    std::filesystem::remove(frame_file);
    // The status is 0 even when targets were missed: verdicts exist only as text in the table, so
    // a script has to read that to learn of a failure.
    return 0;
}

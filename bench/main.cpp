// dutyplanner-bench: measures the demonstration's pacing, processor use,
// output volume, headless pass and start-up, each beside its comparison in
// the same run, and prints one table of the figures, their targets and
// their ratios. Run from the build tree by `make bench`.
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "output_volume.h"
#include "pacing.h"
#include "pass_and_startup.h"
#include "stats.h"
#include "table.h"

namespace {

using bench::fixed;
using bench::Row;
using bench::verdict;

struct Settings {
    double seconds = 20;       // length of each real-time run
    double busy_seconds = 4;   // length of the busy-wait comparison runs
    int passes = 20;           // timed headless passes
    int memory_passes = 1000;  // passes of the memory run
    int starts = 20;           // timed start-ups
    std::string static_binary = DP_STATIC_BINARY;  // `make dist`'s static executable, when there
    int static_starts = 100;   // start-ups of each build, by turns
};

// The processor's model name, from /proc/cpuinfo.
std::string cpu_model() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown processor";
}

std::string ratio(double ours, double other, int decimals = 2) {
    return other > 0 ? fixed(ours / other, decimals) : "-";
}

std::string pct(double share, int decimals) { return fixed(share * 100, decimals) + "%"; }

Settings parse(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) s.seconds = std::atof(argv[++i]);
        else if (a == "--memory-passes" && i + 1 < argc) s.memory_passes = std::atoi(argv[++i]);
        else if (a == "--static" && i + 1 < argc) s.static_binary = argv[++i];
        else {
            std::fprintf(stderr, "usage: dutyplanner-bench [--seconds S] [--memory-passes N] [--static EXECUTABLE]\n");
            std::exit(2);
        }
    }
    if (s.seconds < 2) s.seconds = 2;
    if (s.memory_passes < 2) s.memory_passes = 2;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const Settings set = parse(argc, argv);
    if (chdir(DP_DATA) != 0) {
        std::fprintf(stderr, "dutyplanner-bench: cannot enter %s\n", DP_DATA);
        return 1;
    }
    utsname un{};
    uname(&un);
    std::printf("Machine: %s, nproc %u, %s %s\n", cpu_model().c_str(), std::thread::hardware_concurrency(), un.sysname,
                un.release);
    std::fflush(stdout);
    std::vector<Row> rows;
    const int ticks = static_cast<int>(set.seconds * 18.2);
    const int busy_ticks = static_cast<int>(set.busy_seconds * 18.2);

    // 1. Pacing, in this process and from outside.
    std::fprintf(stderr, "pacing in process (%d ticks) ...\n", ticks);
    const bench::PacingResult in = bench::pacing_in_process(ticks);
    const bench::PacingResult in_busy = bench::pacing_in_process(busy_ticks, true);
    std::fprintf(stderr, "demonstration on a pseudo-terminal (%.0f s) ...\n", set.seconds);
    const bench::DemoRun out = bench::run_demo_on_pty(set.seconds);
    std::fprintf(stderr, "busy-waiting demonstration (%.0f s) ...\n", set.busy_seconds);
    const bench::DemoRun busy = bench::run_busy_demo_on_pty(set.busy_seconds);
    if (!out.note.empty() || !busy.note.empty()) std::fprintf(stderr, "warning: %s %s\n", out.note.c_str(), busy.note.c_str());

    const std::string in_what = " (in process, " + std::to_string(in.lateness_ms.count) + " ticks)";
    rows.push_back({"Tick lateness p99" + in_what, fixed(in.lateness_ms.p99, 3) + " ms", "<= 0.5 ms",
                    "busy wait " + fixed(in_busy.lateness_ms.p99, 3) + " ms", ratio(in.lateness_ms.p99, in_busy.lateness_ms.p99),
                    verdict(in.lateness_ms.p99 <= 0.5)});
    rows.push_back({"Tick lateness worst" + in_what, fixed(in.lateness_ms.worst, 3) + " ms", "<= 3 ms",
                    "busy wait " + fixed(in_busy.lateness_ms.worst, 3) + " ms",
                    ratio(in.lateness_ms.worst, in_busy.lateness_ms.worst), verdict(in.lateness_ms.worst <= 3)});
    const std::string out_what = " (outside, " + std::to_string(out.pacing.lateness_ms.count) + " presents)";
    rows.push_back({"Present lateness p99" + out_what, fixed(out.pacing.lateness_ms.p99, 3) + " ms", "<= 0.5 ms",
                    "busy wait " + fixed(busy.pacing.lateness_ms.p99, 3) + " ms",
                    ratio(out.pacing.lateness_ms.p99, busy.pacing.lateness_ms.p99), verdict(out.pacing.lateness_ms.p99 <= 0.5)});
    rows.push_back({"Present lateness worst" + out_what, fixed(out.pacing.lateness_ms.worst, 3) + " ms", "<= 3 ms",
                    "busy wait " + fixed(busy.pacing.lateness_ms.worst, 3) + " ms",
                    ratio(out.pacing.lateness_ms.worst, busy.pacing.lateness_ms.worst),
                    verdict(out.pacing.lateness_ms.worst <= 3)});
    rows.push_back({"Run of " + std::to_string(in.ticks) + " ticks vs N/18.2 s (in process)", pct(in.duration_error, 4),
                    "<= 0.05%", "nominal " + fixed(static_cast<double>(in.ticks) / 18.2, 3) + " s",
                    fixed(in.duration_error / 0.0005, 3) + " of target", verdict(in.duration_error <= 0.0005)});
    rows.push_back({"Tick rate of " + std::to_string(out.pacing.ticks) + " ticks vs 18.2 Hz (outside)",
                    pct(out.pacing.duration_error, 4), "<= 0.05%",
                    "span " + fixed(out.pacing.seconds, 3) + " s", fixed(out.pacing.duration_error / 0.0005, 3) + " of target",
                    verdict(out.pacing.duration_error <= 0.0005)});
    // 2. Processor.
    rows.push_back({"CPU over a real-time run (" + fixed(set.seconds, 0) + " s)", pct(out.cpu_share, 3) + " of a core",
                    "<= 0.2%", "busy wait " + pct(busy.cpu_share, 1), ratio(out.cpu_share, busy.cpu_share, 5),
                    verdict(out.cpu_share <= 0.002)});

    // 3. Output volume.
    std::fprintf(stderr, "output volume of a pass ...\n");
    const bench::VolumeResult v = bench::measure_output_volume(1);
    rows.push_back({"Bytes for a whole pass (" + std::to_string(v.frames) + " presents)", std::to_string(v.ours),
                    "<= 0.4 x ncurses", "ncurses " + std::to_string(v.curses),
                    ratio(static_cast<double>(v.ours), static_cast<double>(v.curses), 3),
                    verdict(static_cast<double>(v.ours) <= 0.4 * static_cast<double>(v.curses))});
    rows.push_back({"Bytes for a whole pass, both in 16 colours", std::to_string(v.ours16), "",
                    "ncurses " + std::to_string(v.curses),
                    ratio(static_cast<double>(v.ours16), static_cast<double>(v.curses), 3), "info"});
    rows.push_back({"Bytes for a whole pass vs naive repaint", std::to_string(v.ours), "",
                    "full repaint " + std::to_string(v.naive),
                    ratio(static_cast<double>(v.ours), static_cast<double>(v.naive), 4), "info"});
    rows.push_back({"Bytes of the first paint", std::to_string(v.first_ours), "", "ncurses " + std::to_string(v.first_curses),
                    ratio(static_cast<double>(v.first_ours), static_cast<double>(v.first_curses)), "info"});
    const double typed_ours = v.typed ? static_cast<double>(v.typed_ours) / static_cast<double>(v.typed) : 0;
    const double typed_curses = v.typed ? static_cast<double>(v.typed_curses) / static_cast<double>(v.typed) : 0;
    rows.push_back({"Bytes per typed character (" + std::to_string(v.typed) + " one-cell frames)", fixed(typed_ours, 2),
                    "<= 4", "ncurses " + fixed(typed_curses, 2), ratio(typed_ours, typed_curses), verdict(typed_ours <= 4)});
    const std::size_t other = v.frames - v.typed;
    const std::size_t other_ours = v.ours - v.typed_ours;
    const std::size_t other_curses = v.curses - v.typed_curses;
    rows.push_back({"Bytes for the other " + std::to_string(other) + " presents (screens drawn)", std::to_string(other_ours),
                    "", "ncurses " + std::to_string(other_curses),
                    ratio(static_cast<double>(other_ours), static_cast<double>(other_curses)), "info"});
    rows.push_back({"Frames not as presented, in libvterm (" + std::to_string(v.checked) + " checked)",
                    std::to_string(v.ours_wrong), "0, as ncurses", "ncurses " + std::to_string(v.curses_wrong), "-",
                    verdict(v.ours_wrong == 0 && v.curses_wrong == 0)});
    if (!v.first_wrong.empty()) std::fprintf(stderr, "first difference: %s\n", v.first_wrong.c_str());

    // 4. The headless pass.
    std::fprintf(stderr, "headless passes ...\n");
    const std::string cast = (std::filesystem::temp_directory_path() / "dutyplanner-bench.cast").string();
    const bench::Summary pass = bench::headless_pass_ms(set.passes, cast);
    const double pass_seconds = static_cast<double>(v.pass_ticks) / 18.2;
    rows.push_back({"Headless pass, rendered and recorded (median of " + std::to_string(pass.count) + ")",
                    fixed(pass.median, 2) + " ms (worst " + fixed(pass.worst, 2) + ")", "< 30 ms",
                    "real time " + fixed(pass_seconds, 1) + " s", ratio(pass.median / 1000, pass_seconds, 6),
                    verdict(pass.worst < 30)});
    const bench::ChildRun one = bench::run_child({DP_DEMO_BINARY, "--headless", "--record", cast});
    const bench::ChildRun floor = bench::run_child({"/bin/true"});
    rows.push_back({"Peak memory of a headless pass (ru_maxrss)", fixed(static_cast<double>(one.max_rss_kb) / 1024, 2) + " MB",
                    "< 8 MB", "/bin/true " + fixed(static_cast<double>(floor.max_rss_kb) / 1024, 2) + " MB",
                    ratio(static_cast<double>(one.max_rss_kb), static_cast<double>(floor.max_rss_kb)),
                    verdict(one.max_rss_kb < 8 * 1024)});
    std::fprintf(stderr, "%d passes in one run ...\n", set.memory_passes);
    const bench::RepeatedPasses many = bench::run_repeated_passes(set.memory_passes, v.pass_ticks);
    const long growth = many.rss_last_kb - many.rss_tenth_kb;
    rows.push_back({"Resident memory after " + std::to_string(set.memory_passes) + " passes in one run (" +
                        fixed(many.ms_per_pass, 2) + " ms a pass)",
                    "+" + std::to_string(growth) + " KB since pass 10", "flat",
                    "pass 1 " + fixed(static_cast<double>(many.rss_first_kb) / 1024, 2) + " MB, last " +
                        fixed(static_cast<double>(many.rss_last_kb) / 1024, 2) + " MB",
                    ratio(static_cast<double>(many.rss_last_kb), static_cast<double>(many.rss_first_kb), 3),
                    verdict(many.complete && growth <= 64)});

    // 5. Start-up.
    std::fprintf(stderr, "start-ups ...\n");
    const bench::Summary start = bench::first_frame_ms({DP_DEMO_BINARY}, set.starts, "\x1b[2J");  // ED 2 of the first paint
    const bench::Summary exec_floor = bench::first_frame_ms({"/bin/echo", "x"}, set.starts, "x");
    rows.push_back({"Start-up to the first frame (median of " + std::to_string(start.count) + ")",
                    fixed(start.median, 2) + " ms (worst " + fixed(start.worst, 2) + ")", "< 5 ms",
                    "exec of /bin/echo " + fixed(exec_floor.median, 2) + " ms (worst " + fixed(exec_floor.worst, 2) + ")",
                    ratio(start.median, exec_floor.median),
                    verdict(start.median < 5)});
    // The static executable of `make dist` beside this dynamic build, both
    // from an empty directory (so that both read their built-in weeks),
    // started by turns so that a busy spell of the machine falls on both.
    if (std::filesystem::exists(set.static_binary)) {
        std::fprintf(stderr, "start-ups of the static executable and the dynamic build by turns ...\n");
        const std::string here = std::filesystem::current_path().string();
        const auto empty = std::filesystem::temp_directory_path() / "dutyplanner-bench-empty";
        std::filesystem::create_directories(empty);
        std::filesystem::current_path(empty);
        std::vector<double> dynamic_ms;
        std::vector<double> static_ms;
        for (int i = 0; i < set.static_starts; ++i) {
            dynamic_ms.push_back(bench::first_frame_ms({DP_DEMO_BINARY}, 1, "\x1b[2J").median);
            static_ms.push_back(bench::first_frame_ms({set.static_binary}, 1, "\x1b[2J").median);
        }
        std::filesystem::current_path(here);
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

    bench::print_table(rows, stdout);
    std::filesystem::remove(cast);
    return 0;
}

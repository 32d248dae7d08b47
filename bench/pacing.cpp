#include "pacing.h"

#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "busy_wait_backend.h"
#include "console/console.h"
#include "console/real_clock.h"
#include "console/terminal.h"
#include "console/terminal_backend.h"
#include "pty_child.h"
#include "stage/demo.h"
#include "app/scene_sequence.h"

namespace bench {
namespace {

constexpr double tick_ns = 1e9 / console::RealClock::ticks_per_second;

// Reads of one present arrive within this of each other; presents are at
// least a tick apart.
constexpr std::int64_t burst_gap_ns = 3'000'000;

std::int64_t ns_of(timespec ts) { return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec; }

double cpu_seconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Times at which presents began to arrive: the first read of each burst.
std::vector<std::int64_t> present_times(const std::vector<Arrival>& arrivals, std::size_t from) {
    std::vector<std::int64_t> times;
    std::int64_t last = 0;
    for (std::size_t i = from; i < arrivals.size(); ++i) {
        if (times.empty() || arrivals[i].ns - last > burst_gap_ns) times.push_back(arrivals[i].ns);
        last = arrivals[i].ns;
    }
    return times;
}

// Lateness and rate of presents that all lie just after tick boundaries of
// an unknown origin. The origin is placed at the earliest present's phase,
// so each lateness is counted from the best-placed present (which itself
// reached the reader a little after its boundary); the rate comes from a
// least-squares line through (tick number, time).
PacingResult fit_tick_grid(const std::vector<std::int64_t>& times) {
    PacingResult r;
    if (times.size() < 3) return r;
    const std::int64_t t0 = times.front();
    std::vector<double> phase;
    std::vector<double> tick;
    for (std::int64_t t : times) {
        const double d = static_cast<double>(t - t0);
        const double k = std::round(d / tick_ns);
        tick.push_back(k);
        phase.push_back(d - k * tick_ns);  // in [-T/2, T/2)
    }
    double lowest = phase.front();
    for (double p : phase) lowest = std::min(lowest, p);
    std::vector<double> late_ms;
    for (double p : phase) late_ms.push_back((p - lowest) / 1e6);
    r.lateness_ms = summarize(late_ms);
    // Least squares t = a + b k.
    const double n = static_cast<double>(tick.size());
    double sk = 0, st = 0, skk = 0, skt = 0;
    for (std::size_t i = 0; i < tick.size(); ++i) {
        const double t = static_cast<double>(times[i] - t0);
        sk += tick[i];
        st += t;
        skk += tick[i] * tick[i];
        skt += tick[i] * t;
    }
    const double b = (n * skt - sk * st) / (n * skk - sk * sk);
    r.duration_error = std::fabs(b / tick_ns - 1.0);
    r.ticks = static_cast<std::int64_t>(tick.back());
    r.seconds = static_cast<double>(times.back() - t0) / 1e9;
    return r;
}

// The child's side of the busy-wait comparison: the demonstration on its
// terminal with the spinning delay. Ends by a signal.
[[noreturn]] void busy_demo_body() {
    console::Terminal terminal(0, 1);
    terminal.open();
    BusyWaitBackend backend(terminal, {1.0, false, {console::ColorMode::ansi256, console::GlyphMode::utf8, true}, {}});
    console::Console con(backend);
    stage::Demo demo(con);
    try {
        app::run_demo(demo);
    } catch (...) {
    }
    terminal.restore();
    _exit(0);
}

// Starts a demonstration on a pseudo-terminal, waits for its opening
// notice, presses the SPACEBAR and watches it for `seconds`.
DemoRun watch(PtyChild& child, double seconds, int stop_signal) {
    DemoRun run;
    const std::int64_t start = console::monotonic_ns();
    child.read_until(start + 5'000'000'000, 300'000'000);
    if (child.output().find("\x1b[2J") == std::string::npos) run.note = "no first frame";  // ED 2 of the first paint
    const std::size_t mark = child.arrivals().size();
    const std::int64_t pressed = console::monotonic_ns();
    child.type(" ");
    child.read_until(pressed + static_cast<std::int64_t>(seconds * 1e9));
    const std::int64_t watched_end = console::monotonic_ns();
    std::vector<std::int64_t> times = present_times(child.arrivals(), mark);
    run.presents = times.size();
    // The first present after the key comes when the key arrived, not on a
    // tick boundary; every later one follows a delay.
    if (!times.empty()) times.erase(times.begin());
    run.pacing = fit_tick_grid(times);
    child.finish(stop_signal);
    run.cpu_share = cpu_seconds(child.usage()) / (static_cast<double>(watched_end - child.started_ns()) / 1e9);
    return run;
}

}  // namespace

PacingResult pacing_in_process(int ticks, bool busy_wait) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
    PacingResult r;
    {
        console::Terminal terminal(slave, slave);
        terminal.open();
        std::unique_ptr<console::TerminalBackend> made;
        if (busy_wait)
            made = std::make_unique<BusyWaitBackend>(terminal, console::TerminalBackendOptions{});
        else
            made = std::make_unique<console::TerminalBackend>(terminal, console::TerminalBackendOptions{});
        console::TerminalBackend& backend = *made;
        const std::int64_t first = backend.now() + 1;
        std::vector<double> late_ms;
        for (std::int64_t tick = first; tick < first + ticks; ++tick) {
            backend.sleep_until(tick);
            const std::int64_t woke = console::monotonic_ns();
            late_ms.push_back(static_cast<double>(woke - ns_of(backend.clock().deadline(tick))) / 1e6);
        }
        const std::int64_t end = console::monotonic_ns();
        const double nominal = static_cast<double>(first + ticks - 1) * tick_ns;
        const double measured = static_cast<double>(end - ns_of(backend.clock().deadline(0)));
        r.duration_error = std::fabs(measured / nominal - 1.0);
        r.lateness_ms = summarize(late_ms);
        r.ticks = ticks;
        r.seconds = measured / 1e9;
        terminal.restore();
    }
    close(master);
    close(slave);
    return r;
}

DemoRun run_demo_on_pty(double seconds) {
    PtyChild child([] { exec_program({DP_DEMO_BINARY, "-C", DP_DATA}); });
    return watch(child, seconds, SIGTERM);
}

DemoRun run_busy_demo_on_pty(double seconds) {
    PtyChild child([] { busy_demo_body(); });
    // The spinning child looks at signals only in its waits for keys.
    return watch(child, seconds, SIGKILL);
}

}  // namespace bench

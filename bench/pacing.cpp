#include "pacing.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "attribute_requests.h"
#include "busy_wait_backend.h"
#include "console/core/console.h"
#include "console/core/headless_backend.h"
#include "console/core/real_clock.h"
#include "console/terminal/renderer.h"
#include "console/terminal/terminal.h"
#include "console/terminal/terminal_backend.h"
#include "pty_child.h"
#include "app/scene_sequence.h"
#include "stage/demo.h"
#include "vterm_emulator.h"

namespace bench {
namespace {

constexpr double tick_ns = 1e9 / console::RealClock::ticks_per_second;

// Reads of one present arrive within this of each other; presents are at
// least a tick apart.
constexpr std::int64_t burst_gap_ns = 3'000'000;

// The prompt that ends a pass.
const std::string prompt_text = "Run demo again";


std::int64_t ns_of(timespec ts) { return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec; }

double cpu_seconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A present of at most this many bytes is a typed character (its glyph,
// perhaps a cell or two before it); the screens drawn are larger.
constexpr std::size_t typed_bytes = 16;

// One present as the reader saw it: when its last byte arrived, and its size.
struct Burst {
    std::int64_t end_ns;
    std::size_t bytes;
};

// The presents: reads that arrive within burst_gap_ns of each other are one.
std::vector<Burst> bursts_of(const std::vector<Arrival>& arrivals, std::size_t from) {
    std::vector<Burst> bursts;
    for (std::size_t i = from; i < arrivals.size(); ++i) {
        if (!bursts.empty() && arrivals[i].ns - bursts.back().end_ns <= burst_gap_ns) {
            bursts.back().end_ns = arrivals[i].ns;
            bursts.back().bytes += arrivals[i].bytes;
        } else {
            bursts.push_back(Burst{arrivals[i].ns, arrivals[i].bytes});
        }
    }
    return bursts;
}

// End times of the presents of at most `max_bytes` bytes.
std::vector<std::int64_t> end_times(const std::vector<Burst>& bursts, std::size_t max_bytes) {
    std::vector<std::int64_t> times;
    for (const Burst& b : bursts)
        if (b.bytes <= max_bytes) times.push_back(b.end_ns);
    return times;
}

// Of the sorted `times`, the one nearest each of `moments`, each taken once.
std::vector<std::int64_t> nearest_each(const std::vector<std::int64_t>& times, const std::vector<std::int64_t>& moments) {
    std::vector<std::int64_t> picked;
    for (std::int64_t m : moments) {
        const auto after = std::lower_bound(times.begin(), times.end(), m);
        if (after == times.end() && after == times.begin()) break;
        auto best = after;
        if (after == times.end() || (after != times.begin() && m - *(after - 1) < *after - m)) best = after - 1;
        if (picked.empty() || picked.back() != *best) picked.push_back(*best);
    }
    return picked;
}

// Lateness and rate of events that all lie just after tick boundaries of
// an origin not visible from outside. The origin is placed at the
// earliest-placed event's phase, so lateness counts from the best-placed
// event (itself a little late: the same bias for the program and for the
// floor, which is why only their ratio is reported); the rate is the slope
// of a least-squares line through (tick number, time).
PacingResult fit_tick_grid(const std::vector<std::int64_t>& times, double period_ns) {
    PacingResult r;
    if (times.size() < 3) return r;
    const std::int64_t t0 = times.front();
    std::vector<double> phase;
    std::vector<double> tick;
    for (std::int64_t t : times) {
        const double d = static_cast<double>(t - t0);
        const double k = std::round(d / period_ns);
        tick.push_back(k);
        phase.push_back(d - k * period_ns);  // in [-T/2, T/2)
    }
    const double lowest = *std::min_element(phase.begin(), phase.end());
    std::vector<double> late_ms;
    for (double p : phase) late_ms.push_back((p - lowest) / 1e6);
    r.lateness_ms = summarize(late_ms);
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
    r.duration_error = std::fabs(b / period_ns - 1.0);
    r.ticks = static_cast<std::int64_t>(tick.back());
    r.seconds = static_cast<double>(times.back() - t0) / 1e9;
    return r;
}

// The child's side of the busy-wait comparison: the demonstration on its
// terminal with the spinning delay. Ends by a signal.
[[noreturn]] void busy_demo_body() {
    console::Terminal terminal(0, 1);
    terminal.open();
    BusyWaitBackend backend(terminal, {1.0, false, terminal_render, {}});
    console::Console con(backend);
    stage::Demo demo(con);
    try {
        app::run_demo(demo);
    } catch (...) {
    }
    terminal.restore();
    _exit(0);
}

// Waits for the demonstration's opening notice (the first quiet spell after
// its first frame).
std::string wait_for_opening(PtyChild& child) {
    child.read_until(console::monotonic_ns() + 5'000'000'000, 300'000'000);
    return child.output().find("\x1b[2J") == std::string::npos ? "no first frame" : "";  // ED 2 of the first paint
}

}  // namespace

// Every frame of a whole headless pass, with its tick.
std::vector<std::pair<std::int64_t, console::Screen>> frames_of_a_pass() {
    console::KeyScript keys;
    keys.add(0, " ");
    console::HeadlessBackend backend(std::move(keys));
    std::vector<std::pair<std::int64_t, console::Screen>> frames;
    backend.add_observer([&frames](const console::Screen& s, std::int64_t tick) { frames.emplace_back(tick, s); });
    app::run_demo_on(backend);
    return frames;
}

PacingResult pacing_in_process(int ticks, bool busy_wait) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
    fcntl(master, F_SETFL, O_NONBLOCK);
    PacingResult r;
    // The timer slack the program asks for, for this measurement alone.
    const int slack_before = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    console::wake_on_time();
    {
        console::Terminal terminal(slave, slave);
        terminal.open();
        const console::TerminalBackendOptions options{1.0, false, terminal_render, {}};
        std::unique_ptr<console::TerminalBackend> made;
        if (busy_wait)
            made = std::make_unique<BusyWaitBackend>(terminal, options);
        else
            made = std::make_unique<console::TerminalBackend>(terminal, options);
        console::TerminalBackend& backend = *made;
        console::Screen screen;
        auto drain = [master] {
            char buf[65536];
            while (read(master, buf, sizeof buf) > 0) {
            }
        };
        backend.present(screen);
        drain();
        const std::int64_t first = backend.now() + 1;
        std::vector<double> late_ms;
        for (std::int64_t tick = first; tick < first + ticks; ++tick) {
            backend.sleep_until(tick);
            // One typed character, as the narrator types it: the present of
            // the next delay renders and writes it.
            screen.locate(12 + static_cast<int>(tick % 10), 1 + static_cast<int>(tick % 79));
            screen.print(std::string(1, static_cast<char>('a' + tick % 26)));
            backend.present(screen);
            const std::int64_t done = console::monotonic_ns();
            late_ms.push_back(static_cast<double>(done - ns_of(backend.clock().deadline(tick))) / 1e6);
            drain();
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
    if (slack_before > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack_before), 0, 0, 0);
    return r;
}

OutsideRun run_demo_and_floor(double window_seconds) {
    OutsideRun run;
    PtyChild demo([] { exec_program({DP_DEMO_BINARY, "-C", DP_DATA}); });
    run.note = wait_for_opening(demo);
    const std::size_t mark = demo.arrivals().size();
    const std::size_t seen_before = demo.output().size();
    PtyChild floor([] { exec_program({DP_FLOOR_BINARY, "tick", "1"}); });
    const std::int64_t pressed = console::monotonic_ns();
    demo.type(" ");
    read_children({&demo, &floor}, pressed + static_cast<std::int64_t>(window_seconds * 1e9), [&] {
        return demo.output().find(prompt_text, seen_before) != std::string::npos;
    });
    run.whole_pass = demo.output().find(prompt_text, seen_before) != std::string::npos;
    const std::int64_t watched_end = console::monotonic_ns();
    std::vector<Burst> presents = bursts_of(demo.arrivals(), mark);
    // The first present after the key comes when the key arrived, not on a
    // tick boundary; every later one follows a delay.
    if (!presents.empty()) presents.erase(presents.begin());
    run.presents = presents.size();
    // Typed characters, each one present that follows a delay, are timed
    // against the floor's bytes; a screen drawn takes longer to send. The
    // narrator types in spells while the machine's load comes and goes, and
    // the more events a set holds the earlier its best-placed one: the
    // floor's lateness is taken from its bytes nearest the typed characters,
    // as many and at the same moments. Its drift is that of every tick.
    const std::vector<std::int64_t> typed = end_times(presents, typed_bytes);
    const std::vector<std::int64_t> ticks = end_times(bursts_of(floor.arrivals(), 0), 1);
    run.demo = fit_tick_grid(typed, tick_ns);
    run.floor = fit_tick_grid(nearest_each(ticks, typed), tick_ns);
    run.floor.duration_error = fit_tick_grid(ticks, tick_ns).duration_error;
    demo.finish(SIGTERM);
    floor.finish(SIGTERM);
    run.cpu_share = cpu_seconds(demo.usage()) / (static_cast<double>(watched_end - demo.started_ns()) / 1e9);
    return run;
}

double busy_demo_cpu_share(double seconds) {
    PtyChild child([] { busy_demo_body(); });
    wait_for_opening(child);
    child.type(" ");
    child.read_until(console::monotonic_ns() + static_cast<std::int64_t>(seconds * 1e9));
    const std::int64_t end = console::monotonic_ns();
    // The spinning child looks at signals only in its waits for keys.
    child.finish(SIGKILL);
    return cpu_seconds(child.usage()) / (static_cast<double>(end - child.started_ns()) / 1e9);
}

LinkRun run_pass_on_link(const std::string& program, double speed, LinkPace pace, std::int64_t pass_ticks) {
    LinkRun run;
    const std::string speed_text = std::to_string(speed);
    PtyChild child([&] { exec_program({program, "-C", DP_DATA, "--speed", speed_text}); });
    run.note = wait_for_opening(child);
    const std::size_t seen_before = child.output().size();
    const std::int64_t pressed = console::monotonic_ns();
    ReaderPace reader;
    reader.bytes_per_second = pace.bytes_per_second;
    if (pace.stall_seconds > 0) {
        reader.stall_from_ns = pressed + static_cast<std::int64_t>(pace.stall_after * 1e9);
        reader.stall_until_ns = reader.stall_from_ns + static_cast<std::int64_t>(pace.stall_seconds * 1e9);
    }
    child.set_pace(reader);
    child.type(" ");
    run.nominal_seconds = static_cast<double>(pass_ticks) / (console::RealClock::ticks_per_second * speed);
    const auto limit = pressed + static_cast<std::int64_t>((run.nominal_seconds * 10 + 60) * 1e9);
    read_children({&child}, limit, [&] { return child.output().find(prompt_text, seen_before) != std::string::npos; });
    const std::size_t at = child.output().find(prompt_text, seen_before);
    if (at == std::string::npos) {
        run.note = "no prompt within the limit";
    } else {
        // The arrival that completed the prompt's text.
        std::size_t bytes = 0;
        for (const Arrival& a : child.arrivals()) {
            bytes += a.bytes;
            if (bytes >= at + prompt_text.size()) {
                run.pass_seconds = static_cast<double>(a.ns - pressed) / 1e9;
                break;
            }
        }
    }
    // What follows the prompt's text (the rest of its frame), at full speed.
    child.set_pace({});
    child.read_until(console::monotonic_ns() + 10'000'000'000, 500'000'000);
    run.bytes = child.output().size();
    run.requests = dptest::attribute_requests(child.output());
    dptest::Emulator em;
    em.feed(child.output());
    run.same_final_screen =
        dptest::first_difference(em, frames_of_a_pass().back().second, terminal_render).empty();
    child.finish(SIGTERM);
    return run;
}

double earliest_prompt_seconds(double bytes_per_second, double speed) {
    const auto frames = frames_of_a_pass();
    const console::Screen& last = frames.back().second;
    double earliest = 0;
    for (std::size_t k = 1; k < frames.size(); ++k) {
        console::Renderer r(terminal_render);
        r.render(frames[k - 1].second);
        const std::string bytes = r.render(last);
        const std::size_t at = bytes.find(prompt_text);
        const std::size_t needed = at == std::string::npos ? bytes.size() : at + prompt_text.size();
        const double at_seconds =
            static_cast<double>(frames[k].first) / (console::RealClock::ticks_per_second * speed);
        earliest = std::max(earliest, at_seconds + static_cast<double>(needed) / bytes_per_second);
    }
    return earliest;
}

}  // namespace bench

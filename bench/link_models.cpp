#include "link_models.h"

#include <signal.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "console/core/real_clock.h"
#include "console/terminal/renderer.h"
#include "pacing.h"
#include "pty_child.h"
#include "vterm_emulator.h"

namespace bench {
namespace {

// Arrivals this close to the one before are a bunch.
constexpr std::int64_t bunch_ns = 10'000'000;
// A frame of at most this many bytes that changes one cell is a typed character.
constexpr std::size_t typed_bytes = 16;

const std::string prompt_text = "Run demo again";

std::u32string text_of(const dptest::Emulator& em) {
    std::u32string t;
    for (int row = 1; row <= console::Screen::rows; ++row)
        for (int col = 1; col <= console::Screen::cols; ++col) t += em.char_at(row, col);
    return t;
}

// The headless pass as the link models need it.
struct Pass {
    std::vector<std::int64_t> ticks;
    std::vector<std::u32string> texts;
    std::vector<std::size_t> bytes;  // the frame's bytes after the one before
    std::vector<bool> typed;
};

// Each frame's text is what an emulator shows after the frame's bytes, as
// the far end's emulator will.
Pass the_pass() {
    Pass p;
    console::Renderer r(terminal_render);
    dptest::Emulator em;
    std::u32string before;
    for (const auto& [tick, screen] : frames_of_a_pass()) {
        const std::string bytes = r.render(screen);
        em.feed(bytes);
        const std::u32string t = text_of(em);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < t.size() && !before.empty(); ++i) changed += t[i] != before[i];
        const std::size_t n = bytes.size();
        p.ticks.push_back(tick);
        p.texts.push_back(t);
        p.bytes.push_back(n);
        p.typed.push_back(!before.empty() && tick > 0 && changed == 1 && n <= typed_bytes);
        before = t;
    }
    return p;
}

double percentile(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(std::ceil(share * static_cast<double>(v.size()))) - 1;
    return v[std::min(at, v.size() - 1)];
}

// From when each frame arrived (ns, 0: not within the run) and when it was
// due, the figures: lateness counted from the best-placed typed character,
// which is given the link's least latency (the program's tick grid is not
// visible from outside).
struct Figures {
    std::size_t typed = 0, bunched = 0, draws = 0;
    double late_p99 = 0, late_worst = 0, draw_p95 = 0;
};

Figures figures_of(const Pass& p, const std::vector<std::int64_t>& arrival, const std::vector<double>& due_ns,
                   double least_latency_ms) {
    double offset = 1e18;
    for (std::size_t k = 0; k < arrival.size(); ++k)
        if (p.typed[k] && arrival[k] > 0) offset = std::min(offset, static_cast<double>(arrival[k]) - due_ns[k]);
    offset -= least_latency_ms * 1e6;
    Figures f;
    std::vector<double> late;
    std::vector<double> draws;
    std::int64_t previous = 0;
    for (std::size_t k = 0; k < arrival.size(); ++k) {
        if (arrival[k] == 0 || p.ticks[k] == 0) continue;
        const double ms = (static_cast<double>(arrival[k]) - due_ns[k] - offset) / 1e6;
        if (p.typed[k]) {
            ++f.typed;
            late.push_back(ms);
            if (previous > 0 && arrival[k] - previous <= bunch_ns) ++f.bunched;
            previous = arrival[k];
        } else if (p.bytes[k] > typed_bytes) {
            draws.push_back(ms);
        }
    }
    f.draws = draws.size();
    f.late_p99 = percentile(late, 0.99);
    f.late_worst = late.empty() ? 0 : *std::max_element(late.begin(), late.end());
    f.draw_p95 = percentile(draws, 0.95);
    return f;
}

std::mutex fork_lock;  // one fork at a time, none while another thread sets up a child

LinkModelResult run_one(const Pass& pass, const NamedLink& link, double speed, double window_seconds,
                        const std::string& trace_dir) {
    LinkModelResult r;
    r.model = link.name;
    r.speed = speed;
    const std::string speed_text = std::to_string(speed);
    std::unique_ptr<PtyChild> child;
    {
        const std::lock_guard<std::mutex> lock(fork_lock);
        std::string trace;
        if (!trace_dir.empty()) {
            trace = trace_dir + "/" + link.name + ", speed " + speed_text.substr(0, speed_text.find('.')) + ".trace";
            std::replace(trace.begin() + static_cast<std::ptrdiff_t>(trace_dir.size()) + 1, trace.end(), ' ', '_');
        }
        child = std::make_unique<PtyChild>([&] {
            if (!trace.empty()) setenv("DUTYPLANNER_TRACE", trace.c_str(), 1);
            exec_program({DP_DEMO_BINARY, "-C", DP_DATA, "--speed", speed_text});
        });
    }
    dptest::LinkProxy proxy(child->master_fd(), link.model);
    // The opening, and a moment for its answers.
    const std::int64_t start = console::monotonic_ns();
    proxy.run(start + 20'000'000'000, [&] { return proxy.received().find("\x1b[2J") != std::string::npos; });
    proxy.run(console::monotonic_ns() + 2'000'000'000);
    const std::size_t opening_end = proxy.received().size();
    proxy.type(" ");
    const double ticks_per_ns = console::RealClock::ticks_per_second * speed / 1e9;
    const double pass_s = static_cast<double>(pass.ticks.back()) * 1e-9 / ticks_per_ns;
    const double limit_s = std::min(window_seconds, pass_s * 3 + 30);
    proxy.run(console::monotonic_ns() + static_cast<std::int64_t>(limit_s * 1e9) + 10'000'000'000, [&] {
        if (proxy.keys_arrived_ns() == 0) return false;
        if (console::monotonic_ns() - proxy.keys_arrived_ns() > static_cast<std::int64_t>(limit_s * 1e9)) return true;
        return proxy.received().find(prompt_text, opening_end) != std::string::npos;
    });
    r.whole_pass = proxy.received().find(prompt_text, opening_end) != std::string::npos;
    if (proxy.keys_arrived_ns() == 0) r.note = "the SPACEBAR never arrived";
    r.requests = proxy.requests();
    r.answers = proxy.answers();
    child->finish(SIGTERM);

    // When the far end first showed each frame, or one after it.
    const std::size_t n = pass.ticks.size();
    std::vector<double> due(n);
    for (std::size_t k = 0; k < n; ++k)
        due[k] = static_cast<double>(proxy.keys_arrived_ns()) + static_cast<double>(pass.ticks[k]) / ticks_per_ns;
    std::vector<std::int64_t> arrival(n, 0);
    std::vector<bool> alone(n, false);
    dptest::Emulator em;
    std::size_t fed = 0;
    std::size_t shown = 0;  // frames up to this one have been shown
    bool started = false;
    for (const dptest::Delivery& d : proxy.deliveries()) {
        em.feed(std::string_view(proxy.received()).substr(fed, d.end - fed));
        fed = d.end;
        if (d.end <= opening_end) continue;
        const std::u32string now = text_of(em);
        // Frames are never shown before they are due; the search stops there.
        for (std::size_t b = started ? shown + 1 : 0; b < n; ++b) {
            if (b > shown + 1 && due[b] > static_cast<double>(d.ns) + 50e6) break;
            if (pass.texts[b] != now) continue;
            // On its own: every frame between showed what the last one shown did.
            bool between_same = true;
            for (std::size_t k = shown + 1; started && k < b; ++k) between_same = between_same && pass.texts[k] == pass.texts[shown];
            if (!started || between_same) alone[b] = true;
            // Frames after it that change nothing the text shows are shown with it.
            std::size_t last = b;
            while (last + 1 < n && pass.texts[last + 1] == now && due[last + 1] <= static_cast<double>(d.ns)) alone[++last] = true;
            for (std::size_t k = started ? shown + 1 : 0; k <= last; ++k) arrival[k] = d.ns;
            b = last;
            shown = b;
            started = true;
            break;
        }
    }
    const double least = link.model.latency_ms;
    const Figures ours = figures_of(pass, arrival, due, least);
    // The link alone: each frame sent when due, through the same delays;
    // the frames the run saw.
    dptest::DelayLine line(link.model, link.model.seed, proxy.origin_ns());
    std::vector<std::int64_t> link_arrival(n, 0);
    const double last_due = arrival.empty() ? 0 : due[std::min(n - 1, shown)];
    for (std::size_t k = 0; k < n && due[k] <= last_due; ++k)
        if (pass.bytes[k] > 0) link_arrival[k] = line.arrival(static_cast<std::int64_t>(due[k]));
        else link_arrival[k] = k > 0 ? link_arrival[k - 1] : static_cast<std::int64_t>(due[k]);
    const Figures alone_link = figures_of(pass, link_arrival, due, least);
    r.typed = ours.typed;
    for (std::size_t k = 0; k < n; ++k)
        if (pass.typed[k] && pass.ticks[k] > 0 && alone[k]) ++r.typed_alone;
    r.bunched = ours.bunched;
    r.link_bunched = alone_link.bunched;
    r.late_p99_ms = ours.late_p99;
    r.link_late_p99_ms = alone_link.late_p99;
    r.late_worst_ms = ours.late_worst;
    r.link_late_worst_ms = alone_link.late_worst;
    r.draws = ours.draws;
    r.draw_p95_ms = ours.draw_p95;
    r.link_draw_p95_ms = alone_link.draw_p95;
    return r;
}

}  // namespace

std::vector<NamedLink> link_models() {
    std::vector<NamedLink> m;
    m.push_back({"constant 100 ms", {100, 0, 0, 0, -1, 0, 0, 11}});
    m.push_back({"constant 300 ms", {300, 0, 0, 0, -1, 0, 0, 12}});
    m.push_back({"jitter 50-250 ms", {50, 200, 0, 0, -1, 0, 0, 13}});
    m.push_back({"100 ms, 1.5-s stalls every 20 s", {100, 0, 20, 1500, -1, 0, 0, 14}});
    m.push_back({"100 ms, answers stop after 3", {100, 0, 0, 0, 3, 0, 0, 15}});
    return m;
}

std::vector<LinkModelResult> run_link_models(const std::vector<double>& speeds, double window_seconds,
                                             const std::string& only, const std::string& trace_dir) {
    const Pass pass = the_pass();
    std::vector<std::pair<NamedLink, double>> runs;
    for (const NamedLink& l : link_models())
        if (only.empty() || l.name.find(only) != std::string::npos)
            for (double s : speeds) runs.emplace_back(l, s);
    std::vector<LinkModelResult> results(runs.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < runs.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                results[i] = run_one(pass, runs[i].first, runs[i].second, window_seconds, trace_dir);
            } catch (const std::exception& e) {
                results[i].model = runs[i].first.name;
                results[i].speed = runs[i].second;
                results[i].note = e.what();
            }
        });
    for (std::thread& t : threads) t.join();
    return results;
}

}  // namespace bench

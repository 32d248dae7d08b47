// The program behind a simulated link (a proxy on the pseudo-terminal's
// master side, tests/support/link_simulator.h), checked by what it sent,
// never by when: on a link whose latency varies every typed character's
// frame goes out on its own, and a terminal that stops answering goes on
// being drawn, frame by frame, after a moment's hold at most.
#include <sys/wait.h>

#include <csignal>

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scene_sequence.h"
#include "attribute_requests.h"
#include "headless.h"
#include "console/core/headless_backend.h"
#include "console/terminal/renderer.h"
#include "link_simulator.h"
#include "pty_program.h"

namespace {

const console::RenderOptions render{console::ColorMode::ansi256, console::GlyphMode::utf8, true};

// The frames of a headless pass, the SPACEBAR at once, and which of them
// are typed characters (a few bytes after the frame before).
struct Pass {
    std::vector<console::Screen> frames;
    std::vector<bool> typed;
};

const Pass& the_pass() {
    static const Pass pass = [] {
        console::KeyScript keys;
        keys.add(0, " ");
        console::HeadlessBackend backend(std::move(keys));
        Pass p;
        backend.add_observer([&p](const console::Screen& s, std::int64_t) { p.frames.push_back(s); });
        // The sample weeks the program on the terminal reads (-C).
        const auto here = std::filesystem::current_path();
        std::filesystem::current_path(DP_DATA);
        app::run_demo_on(backend);
        std::filesystem::current_path(here);
        console::Renderer r(render);
        for (const console::Screen& s : p.frames) {
            const std::size_t n = r.render(s).size();
            p.typed.push_back(!p.typed.empty() && n > 0 && n <= 16);
        }
        return p;
    }();
    return pass;
}

// What the program sent, its requests left out.
std::string without_requests(const std::string& sent) {
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t r = sent.find(dptest::attribute_request, at);
        out.append(sent, at, r == std::string::npos ? std::string::npos : r - at);
        if (r == std::string::npos) return out;
        at = r + dptest::attribute_request.size();
    }
}

struct Followed {
    std::size_t frames = 0;        // frames the bytes were followed through
    std::size_t typed = 0;         // typed characters among them
    std::size_t typed_merged = 0;  // ... whose frame went merged with the next
};

// Follows the bytes frame by frame from the first paint, as the program's
// renderer made them: a frame on its own is the renderer's bytes from the
// frame before; frames held back merge into the bytes of a later one.
// Stops where the bytes are no frame's (the end of what was read).
Followed follow(const std::string& sent, const Pass& pass) {
    Followed f;
    console::Renderer shown(render);
    const std::string first = shown.render(pass.frames[0]);
    std::size_t at = sent.find(first);
    if (at == std::string::npos) return f;
    at += first.size();
    std::size_t last = 0;
    for (bool matched = true; matched && last + 1 < pass.frames.size();) {
        matched = false;
        for (std::size_t b = last + 1; b < pass.frames.size() && b <= last + 200; ++b) {
            console::Renderer next = shown;
            const std::string bytes = next.render(pass.frames[b]);
            if (bytes.empty() || sent.compare(at, bytes.size(), bytes) != 0) continue;
            for (std::size_t k = last + 1; k <= b; ++k) {
                f.typed += pass.typed[k];
                f.typed_merged += pass.typed[k] && k < b;
            }
            shown = next;
            at += bytes.size();
            f.frames = last = b;
            matched = true;
            break;
        }
    }
    return f;
}

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the program at speed 10 behind the link, past the opening and
// until it has sent at least `bytes` after it (or the patience runs out).
std::string run_behind(const dptest::LinkModel& model, std::size_t bytes) {
    dptest::PtyProgram p({"--speed", "10"});
    dptest::LinkProxy link(p.master_fd(), model);
    const std::int64_t limit = now_ns() + std::chrono::duration_cast<std::chrono::nanoseconds>(dptest::pty_patience).count();
    link.run(limit, [&] { return link.received().find(dptest::waiting_texts[0]) != std::string::npos; });
    link.run(now_ns() + 1'000'000'000);
    link.type(" ");
    const std::size_t opening = link.received().size();
    link.run(limit, [&] { return link.received().size() >= opening + bytes; });
    return without_requests(link.received());
}

TEST(TerminalLink, JitterHoldsNoTypedCharacterBack) {
    // One-way latency of 50 to 250 ms, answers coming back the same way.
    dptest::LinkModel jitter;
    jitter.latency_ms = 50;
    jitter.jitter_ms = 200;
    const Followed f = follow(run_behind(jitter, 12000), the_pass());
    EXPECT_GE(f.typed, 500u) << "followed " << f.frames << " frames";
    EXPECT_EQ(f.typed_merged, 0u);
}

TEST(TerminalLink, ATerminalThatStopsAnsweringGoesOnBeingDrawn) {
    dptest::LinkModel stops;
    stops.latency_ms = 20;
    stops.answer_limit = 3;
    const Followed f = follow(run_behind(stops, 12000), the_pass());
    EXPECT_GE(f.typed, 500u) << "followed " << f.frames << " frames";
    // At speed 10 a second holds some 45 typed characters.
    EXPECT_LE(f.typed_merged, 45u);
}

// DUTYPLANNER_TRACE: the decisions go to the file named; a file that
// cannot be written ends the program before the terminal is touched.
TEST(TerminalLink, ThePacingTraceNotesTheDecisionsOrRefusesABadFile) {
    const std::string path = testing::TempDir() + "pacing-trace-test.log";
    for (const std::string& file : {path, std::string("/nonexistent-dir/trace.log")}) {
        SCOPED_TRACE(file);
        setenv("DUTYPLANNER_TRACE", file.c_str(), 1);
        dptest::PtyProgram p({"--speed", "10"});
        unsetenv("DUTYPLANNER_TRACE");
        if (file == path) {
            dptest::LinkProxy link(p.master_fd(), {});  // a terminal near by, that answers
            link.run(now_ns() + 60'000'000'000, [&] { return link.answers() >= 2; });
            link.run(now_ns() + 200'000'000);
            p.signal(SIGTERM);
            p.wait_exit();
            const std::string trace = dptest::read_file(path);
            EXPECT_NE(trace.find(" request in_flight="), std::string::npos) << trace;
            EXPECT_NE(trace.find(" answer took_ms="), std::string::npos) << trace;
            std::filesystem::remove(path);
        } else {
            const int status = p.wait_exit();
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_EQ(p.output().find("\x1b[?1049h"), std::string::npos) << "the terminal was taken";
            const std::string error = p.error_text();
            EXPECT_NE(error.find("cannot write the pacing trace /nonexistent-dir/trace.log"), std::string::npos) << error;
            EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        }
    }
}

}  // namespace

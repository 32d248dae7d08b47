// The renderer's bytes judged through a second terminal that no one here
// wrote: tmux. The stream of a whole headless pass, up to a frame, is
// played into a tmux pane; a tmux client attached on a pseudo-terminal
// draws that pane for an xterm-256color terminal, played in turn into
// libvterm, which must then show the frame. tmux, like the terminals people
// use, fills erased cells with the background in force and keeps its own
// cursor, so this checks the erases and the short moves the renderer sends.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "headless.h"
#include "pty_program.h"
#include "sample_data.h"
#include "app/scene_sequence.h"
#include "vterm_emulator.h"

namespace {

// The stream of one pass up to each checked frame, and that frame.
struct Check {
    std::size_t bytes;
    console::Screen screen;
};

std::vector<Check> pass_with_checks(console::RenderOptions options, std::size_t every, std::string& stream) {
    std::vector<Check> checks;
    dptest::HeadlessDemo h;
    console::Renderer renderer(options);
    h.key(0, " ");
    std::size_t frames = 0;
    console::Screen last;
    h.backend.add_observer([&](const console::Screen& s, std::int64_t) {
        stream += renderer.render(s);
        if (frames++ % every == 0) checks.push_back({stream.size(), s});
        last = s;
    });
    h.run(stage::Scene::startup);
    checks.push_back({stream.size(), last});
    return checks;
}

// How a tmux client, 80 x 25 with no status line, shows a pane that played
// `file`, as seen by libvterm: "" when it shows `want`, else the first
// difference. The client draws in its own time, so its output is read
// until it shows the frame, or falls silent, or a generous limit passes.
std::string difference_through_tmux(const dptest::TempDir& dir, const std::string& file, const console::Screen& want,
                                    console::RenderOptions options, dptest::Emulator& em) {
    // A server of its own for each showing: nothing of an earlier one,
    // perhaps still shutting down, can reach this one.
    static int showings = 0;
    const std::string socket = "dptest-" + std::to_string(getpid()) + "-" + std::to_string(++showings);
    const std::string conf = dir.path() + "/tmux.conf";
    dir.write("tmux.conf", "set -g status off\nset -as terminal-features ',xterm-256color:RGB'\n");
    auto tmux = [&](std::vector<std::string> args) {
        std::vector<std::string> argv = {DP_TMUX, "-L", socket, "-f", conf, "-u"};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    };
    dptest::PtyProgram client(
        dptest::PtyProgram::Command{tmux({"new-session", "-x", "80", "-y", "25", "cat '" + file + "'; sleep 60"})});
    std::size_t fed = 0;
    std::string difference = "nothing shown";
    // Up to 20 seconds, and no more than 3 without a byte from the client.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto last_output = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < limit &&
           std::chrono::steady_clock::now() - last_output < std::chrono::seconds(3)) {
        if (!client.pump(100)) continue;
        last_output = std::chrono::steady_clock::now();
        em.feed(std::string_view(client.output()).substr(fed));
        fed = client.output().size();
        difference = dptest::first_difference(em, want, options);
        if (difference.empty()) break;
    }
    dptest::run_process(tmux({"kill-server"}), std::chrono::seconds(30));
    return difference;
}

TEST(RendererInTmux, FramesOfAPassShowAsPresented) {
    if (access(DP_TMUX, X_OK) != 0) GTEST_SKIP() << "tmux is not at " << DP_TMUX;
    using console::ColorMode;
    dptest::TempDir dir;
    dptest::copy_sample_weeks(dir.path());
    for (const ColorMode mode : {ColorMode::ansi256, ColorMode::ansi16, ColorMode::truecolor}) {
        const console::RenderOptions options{mode, console::GlyphMode::utf8, true};
        SCOPED_TRACE("colour mode " + std::to_string(static_cast<int>(mode)));
        std::string stream;
        const std::vector<Check> checks = pass_with_checks(options, 700, stream);
        ASSERT_GT(checks.size(), 4u);
        for (const Check& c : checks) {
            dir.write("stream", stream.substr(0, c.bytes));
            std::optional<dptest::Emulator> em;
            const auto show = [&] {
                em.emplace();
                return difference_through_tmux(dir, dir.path() + "/stream", c.screen, options, *em);
            };
            std::string difference = show();
            // The bytes are the same on every showing; only tmux's timing is
            // not. On a loaded machine tmux has once drawn a frame's box as
            // U+FFFD: a fault of the renderer's shows again on a second
            // showing, a hiccup of tmux's does not.
            if (!difference.empty()) {
                std::printf("first showing after %zu bytes: %s; showing it again\n", c.bytes, difference.c_str());
                difference = show();
            }
            EXPECT_EQ(difference, "")
                << "after " << c.bytes << " bytes; tmux shows:\n" << [&] {
                       std::string rows;
                       for (int r = 1; r <= 25; ++r) rows += em->row_text(r) + "\n";
                       return rows;
                   }();
        }
    }
}

}  // namespace

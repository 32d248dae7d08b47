// The real program on a pseudo-terminal whose far end answers its requests
// for the terminal's attributes as real terminals do: whole, split with long
// gaps, and late over a slow or jittery link. No answer is ever taken for a
// key (the run-again prompt waits for a real key, a kiosk runs its second
// pass), and none is left for the shell on any way out, also when the
// program ends within the first round trip. Waits have generous limits and
// nothing here measures time.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pty_program.h"
#include "sample_data.h"
#include "terminal_answers.h"

namespace dptest {
void PrintTo(const TerminalAnswer& a, std::ostream* os) { *os << a.name; }
}  // namespace dptest

namespace {

using dptest::FarEnd;
using dptest::PtyProgram;

std::size_t occurrences(const std::string& s, const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
    return n;
}

// Lets the program go on at its prompt while the answers to its last frames
// come in; whether it is still there.
bool stays_at_prompt(PtyProgram& p) {
    p.deliver_answers();
    for (int i = 0; i < 5; ++i) p.pump(100);
    return p.output().find(dptest::restore_tail) == std::string::npos;
}

// Ends a program waiting at its prompt with a real key.
void end_at_prompt(PtyProgram& p, const char* how) {
    p.send("x");
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << how;
    EXPECT_EQ(WEXITSTATUS(status), 0) << how;
    dptest::expect_restored(p, how);
}

class EachTerminalsAnswer : public ::testing::TestWithParam<dptest::TerminalAnswer> {};

TEST_P(EachTerminalsAnswer, ThePromptWaitsForARealKeyAndAKioskRunsItsSecondPass) {
    const FarEnd link{GetParam().bytes};
    {
        PtyProgram p({"--speed", "100", "--start-at", "corrections"});
        p.answer_requests(link);
        p.reach_prompt();
        EXPECT_TRUE(stays_at_prompt(p)) << "the prompt ended by itself";
        EXPECT_GT(p.far_end()->requests(), 0u) << "nothing was asked";
        end_at_prompt(p, "at the prompt");
    }
    PtyProgram p({"--speed", "100", "--kiosk", "--passes", "2"});
    p.answer_requests(link);
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << p.error_text();
    EXPECT_EQ(occurrences(p.output(), dptest::waiting_texts[1]), 2u) << "the kiosk did not run its second pass";
}

std::string terminal_name(const ::testing::TestParamInfo<dptest::TerminalAnswer>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Terminals, EachTerminalsAnswer, ::testing::ValuesIn(dptest::terminal_answers()), terminal_name);

TEST(TerminalAnswersPty, AnAnswerSplitWithLongGapsIsNeverAKey) {
    struct Split {
        const char* name;
        std::vector<std::size_t> cuts;
        int gap_ms;
    };
    const Split splits[] = {
        {"ESC alone, the rest 500 ms later", {1}, 500},
        {"ESC [ alone, the rest 300 ms later", {2}, 300},
        {"ESC, [?, and the parameters in two, 80 ms apart", {1, 3, 20}, 80},
    };
    for (const auto& split : splits) {
        SCOPED_TRACE(split.name);
        PtyProgram p({"--speed", "100", "--start-at", "corrections"});
        p.answer_requests({dptest::terminal_answers().front().bytes, {0}, split.cuts, split.gap_ms});
        p.reach_prompt();
        EXPECT_TRUE(stays_at_prompt(p)) << "the prompt ended by itself";
        end_at_prompt(p, split.name);
    }
}

// How the program is left.
enum class Way { quit_at_prompt, ctrl_c, ctrl_z, sigterm };

struct Leaving {
    std::string name;
    std::vector<int> round_trips_ms;  // of the answers, in turn
    bool first_round_trip;            // within it: no answer has come yet
    Way way;
    int status;  // as the shell reports it
};

std::vector<Leaving> leavings() {
    const std::vector<std::pair<std::string, std::vector<int>>> links = {
        {"ConstantRoundTripsOf1s", {1000}},
        {"RoundTripsFrom50msTo1s", {150, 1000, 400, 50, 800, 250}},
    };
    std::vector<Leaving> all;
    for (const auto& [link, trips] : links) {
        all.push_back({link + "_QAtThePrompt", trips, false, Way::quit_at_prompt, 0});
        for (const bool first : {true, false}) {
            const std::string when = first ? "_WithinTheFirstRoundTrip" : "_MidPass";
            all.push_back({link + "_CtrlC" + when, trips, first, Way::ctrl_c, 128 + SIGINT});
            all.push_back({link + "_CtrlZ" + when, trips, first, Way::ctrl_z, 128 + SIGTSTP});
            all.push_back({link + "_Sigterm" + when, trips, first, Way::sigterm, 128 + SIGTERM});
        }
    }
    return all;
}

// The program under a shell with job control, as a user runs it, so that
// Ctrl-Z stops it; the shell says how it ended or stopped ("after=N"), then
// waits without reading the terminal. (The shell finds the terminal for
// its job control on its standard error; the program's goes to the test.)
PtyProgram under_a_shell(const std::vector<std::string>& args) {
    std::string command = "exec 3>&2 2>/dev/tty; set -m; '" + std::string(DP_DEMO_BINARY) + "'";
    for (const auto& a : dptest::sample_data_args()) command += " '" + a + "'";
    for (const auto& a : args) command += " '" + a + "'";
    command += " 2>&3; echo after=$?; exec sleep 60";
    return PtyProgram(PtyProgram::Command{{"/bin/bash", "-c", command}});
}

void PrintTo(const Leaving& c, std::ostream* os) { *os << c.name; }

class LeavingWithAnswersOnTheWay : public ::testing::TestWithParam<Leaving> {};

TEST_P(LeavingWithAnswersOnTheWay, NoAnswerIsLeftForTheShell) {
    const Leaving& c = GetParam();
    const bool at_prompt = c.way == Way::quit_at_prompt;
    const std::vector<std::string> args = at_prompt           ? std::vector<std::string>{"--speed", "100", "--start-at", "corrections"}
                                          : c.first_round_trip ? std::vector<std::string>{"--speed", "100"}
                                                               : std::vector<std::string>{"--speed", "10", "--start-at", "grid"};
    PtyProgram p = under_a_shell(args);
    p.answer_requests({std::string(dptest::attribute_answer), c.round_trips_ms});
    const auto& far = *p.far_end();
    if (at_prompt) {
        p.reach_prompt();
    } else {
        // Until a request is on its way: the first one, or one after
        // answers have come.
        const std::size_t asked = c.first_round_trip ? 1 : 3;
        for (int i = 0; i < 600 && !(far.requests() >= asked && far.in_flight()); ++i) p.pump(50);
        ASSERT_TRUE(far.requests() >= asked && far.in_flight()) << "no request on its way";
        if (c.first_round_trip) {
            ASSERT_EQ(far.requests(), 1u);
        }
    }
    const pid_t group = p.foreground_group();
    switch (c.way) {
        case Way::quit_at_prompt: p.send("q"); break;
        case Way::ctrl_c: p.send("\x03"); break;
        case Way::ctrl_z: p.send("\x1a"); break;
        case Way::sigterm: kill(-group, SIGTERM); break;
    }
    ASSERT_TRUE(p.wait_for("after=" + std::to_string(c.status), 0)) << p.error_text();
    EXPECT_TRUE(dptest::same_modes(p.modes_now(), p.modes_before()));
    EXPECT_NE(p.output().find(dptest::restore_tail), std::string::npos);
    // Whatever was still on the way arrives; the shell would read nothing.
    p.deliver_answers();
    p.pump(200);
    EXPECT_EQ(p.unread_input(), "");
    EXPECT_EQ(p.error_text(), "");
    if (c.way == Way::ctrl_z) kill(-group, SIGKILL);
}

std::string leaving_name(const ::testing::TestParamInfo<Leaving>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Links, LeavingWithAnswersOnTheWay, ::testing::ValuesIn(leavings()), leaving_name);

}  // namespace

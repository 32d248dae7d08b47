// The recording file from outside, as a user meets it: what --record will
// and will not write to, and what is left in the file when the disk fills
// or a signal ends a headless run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "cast_reader.h"
#include "child_process.h"
#include "headless.h"
#include "pty_program.h"
#include "sample_data.h"

namespace {

// The program's command line on the sample weeks, with args.
std::vector<std::string> demo_argv(const std::vector<std::string>& args) {
    return dptest::argv_on_sample_data(DP_DEMO_BINARY, args);
}

// A shell command line that runs the program with args.
std::string demo_command(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& a : demo_argv(args)) line += "'" + a + "' ";
    return line;
}

// The key script of `passes` passes in a row: the SPACEBAR at the opening
// and "R" at each run-again prompt, the prompts 10,000 ticks apart (a pass
// is shorter).
std::string passes_keys(int passes) {
    std::string keys = "0:SPACE";
    for (int i = 1; i < passes; ++i) {
        const std::string t = std::to_string(10000 * i);
        keys += "," + t + ":R," + t + ":SPACE";
    }
    return keys;
}

const std::string recording_end = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[25H";

TEST(RecordingFile, RefusesAnythingButANewNameOrWithOverwriteARegularFile) {
    dptest::TempDir dir;
    dir.write("old.cast", "keep me\n");
    ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
    const std::string old_cast = dir.path() + "/old.cast";
    const std::string fifo = dir.path() + "/fifo";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--record", old_cast}, 1,
         "dutyplanner-demo: cannot write recording " + old_cast + ": the file exists (give --overwrite to replace it)\n"},
        // A FIFO with no reader: refused at once, never a wait in open.
        {{"--headless", "--record", fifo}, 1, "dutyplanner-demo: cannot write recording " + fifo + ": not a regular file\n"},
        {{"--headless", "--overwrite", "--record", fifo}, 1,
         "dutyplanner-demo: cannot write recording " + fifo + ": not a regular file\n"},
        {{"--headless", "--overwrite", "--record", "/dev/null"}, 1,
         "dutyplanner-demo: cannot write recording /dev/null: not a regular file\n"},
        {{"--headless", "--overwrite"}, 2,
         "dutyplanner-demo: option '--overwrite' works only with --record or --export (try 'dutyplanner-demo --help')\n"},
    };
    for (const auto& c : cases) {
        const auto r = dptest::run_process(demo_argv(c.args), std::chrono::seconds(20));
        EXPECT_FALSE(r.timed_out) << c.args.back();
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(dptest::read_file(old_cast), "keep me\n");

    const auto replaced = dptest::run_process(demo_argv({"--headless", "--overwrite", "--record", old_cast}));
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(dptest::read_cast(dptest::read_file(old_cast)).error, "");
}

TEST(RecordingFile, OnATerminalTheRefusalComesBeforeTheTerminalIsTaken) {
    dptest::TempDir dir;
    dir.write("old.cast", "keep me\n");
    ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
    for (const std::string name : {"old.cast", "fifo"}) {
        dptest::PtyProgram p({"--record", dir.path() + "/" + name});
        const int status = p.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << name;
        EXPECT_EQ(WEXITSTATUS(status), 1) << name;
        EXPECT_NE(p.error_text().find("cannot write recording"), std::string::npos) << name;
        EXPECT_EQ(p.output().find("\x1b[?1049h"), std::string::npos) << name << ": the alternate screen was entered";
        EXPECT_TRUE(dptest::same_modes(p.modes_now(), p.modes_before())) << name;
    }
}

TEST(RecordingFile, AFullDiskLeavesAPlayableRecordingAndAClearError) {
    // A file-size limit of 20 KB stands for a disk that fills mid-pass; the
    // limit's signal is ignored so that the error is the write's.
    dptest::TempDir dir;
    const std::string cast = dir.path() + "/full.cast";
    const auto r =
        dptest::run_process({"/bin/sh", "-c", "ulimit -f 40; exec " + demo_command({"--headless", "--record", cast})});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dutyplanner-demo: cannot write recording " + cast + ": File too large\n");
    const std::string text = dptest::read_file(cast);
    const auto parsed = dptest::read_cast(text);
    EXPECT_EQ(parsed.error, "");
    EXPECT_GT(parsed.events.size(), 100u);
}

TEST(RecordingFile, ASignalEndsAHeadlessRunWithTheRecordingWrittenOutAndReset) {
    // Many passes in one run, ended by SIGTERM while they are being made.
    dptest::TempDir dir;
    const std::string cast = dir.path() + "/signal.cast";
    const std::string run = demo_command({"--headless", "--keys", passes_keys(2000), "--record", cast});
    // The signal comes once the first buffer of events has reached the file:
    // the run is under way, well before its end.
    const auto r = dptest::run_process(
        {"/bin/sh", "-c",
         run + " & pid=$!; while [ \"$(stat -c %s '" + cast + "' 2>/dev/null || echo 0)\" -lt 1000 ]; do sleep 0.01; done; " +
             "kill -TERM $pid; wait $pid; echo status=$?"});
    EXPECT_EQ(r.out, "status=143\n") << r.err;
    const auto parsed = dptest::read_cast(dptest::read_file(cast));
    ASSERT_EQ(parsed.error, "");
    ASSERT_GT(parsed.events.size(), 1u);
    EXPECT_EQ(parsed.events.back().data, recording_end);
}

TEST(RecordingFile, HeaderNamesTheDemonstrationAndItsStartTime) {
    dptest::TempDir dir;
    const std::string cast = dir.path() + "/pass.cast";
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const auto r = dptest::run_process(demo_argv({"--headless", "--record", cast}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto parsed = dptest::read_cast(dptest::read_file(cast));
    ASSERT_EQ(parsed.error, "");
    EXPECT_NE(parsed.header.find("\"title\": \"DUTYPLANNER demonstration\""), std::string::npos);
    const std::size_t at = parsed.header.find("\"timestamp\": ");
    ASSERT_NE(at, std::string::npos);
    const std::int64_t stamp = std::stoll(parsed.header.substr(at + 13));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, before + 60);
}

TEST(RecordingFile, TheEndIsStampedWhenTheProgramEndsAndTheHeaderNamesTheTerminal) {
    dptest::TempDir dir;
    // Headless: the key that ends the program at the prompt comes at tick
    // 20000, long after the prompt's last frame.
    const std::string headless = dir.path() + "/headless.cast";
    const auto r = dptest::run_process(demo_argv({"--headless", "--keys", "0:SPACE,20000:Q", "--record", headless}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto h = dptest::read_cast(dptest::read_file(headless));
    ASSERT_EQ(h.error, "");
    ASSERT_GT(h.events.size(), 2u);
    EXPECT_NEAR(h.events.back().time, 20000 / 18.2, 1e-3);
    EXPECT_LT(h.events[h.events.size() - 2].time, 20000 / 18.2 - 100);

    // On a terminal, a second and a half at the prompt before the key; the
    // header names the terminal the program drew for.
    const std::string live = dir.path() + "/live.cast";
    std::vector<std::string> argv = {"/usr/bin/env", "TERM=xterm-kitty"};
    const auto demo = demo_argv({"--speed", "100", "--record", live});
    argv.insert(argv.end(), demo.begin(), demo.end());
    dptest::PtyProgram p(dptest::PtyProgram::Command{argv});
    p.reach_prompt();
    const auto waited_from = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - waited_from < std::chrono::milliseconds(1500)) p.pump(100);
    p.send("q");
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << p.error_text();
    const auto l = dptest::read_cast(dptest::read_file(live));
    ASSERT_EQ(l.error, "");
    ASSERT_GT(l.events.size(), 2u);
    EXPECT_EQ(l.events.back().data, recording_end);
    EXPECT_GE(l.events.back().time - l.events[l.events.size() - 2].time, 1.4);
    EXPECT_NE(l.header.find("\"env\": {\"TERM\": \"xterm-kitty\"}"), std::string::npos) << l.header;
}

}  // namespace

// The program's command line from outside: what each way of calling it
// prints, on which stream, and its exit status.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "child_process.h"
#include "headless.h"
#include "pty_program.h"
#include "sample_data.h"

namespace {

// Runs the program on the sample weeks with args (a later -C wins).
dptest::ProcessResult run(const std::vector<std::string>& args) {
    // The sample data's arguments stand before the caller's, so a test can override them just by
    // naming the option again.
    std::vector<std::string> argv = {DP_DEMO_BINARY};
    const auto data = dptest::sample_data_args();
    argv.insert(argv.end(), data.begin(), data.end());
    argv.insert(argv.end(), args.begin(), args.end());
    return dptest::run_process(argv);
}

// Every row starts the real program as a child process. Status 2 goes with a command line that is
// refused, 1 with a directory or recording file that cannot be opened, and 0 with help, version or
// a finished headless run.
TEST(CommandLine, StatusAndMessages) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_prefix;  // stdout starts with this
        std::string err;         // the whole of stderr
    };
    // Closes most of the refusals with status 2. The message about standard output not being a
    // terminal carries its own advice instead, and the status 1 messages have none.
    const std::string hint = " (try 'dutyplanner-demo --help')\n";
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: dutyplanner-demo [OPTION]...\n", ""},
        {{"-h"}, 0, "Usage: dutyplanner-demo [OPTION]...\n", ""},
        {{"-hx"}, 2, "", "dutyplanner-demo: option '-h' takes no value" + hint},
        {{"--version"}, 0, "dutyplanner-demo ", ""},
        {{"--speed", "0"}, 2, "", "dutyplanner-demo: invalid speed '0' (a number from 0.1 to 100)" + hint},
        {{"--nope"}, 2, "", "dutyplanner-demo: unknown option '--nope'" + hint},
        {{}, 2, "",
         "dutyplanner-demo: standard output is not a terminal (use --headless --record FILE to record the "
         "demonstration without one)\n"},
        {{"-C", "/nonexistent/week"}, 1, "",
         "dutyplanner-demo: cannot enter directory /nonexistent/week: No such file or directory\n"},
        // Standard output is a pipe here: the recording goes there.
        {{"--headless"}, 0, "{\"version\": 2,", ""},
        {{"--write-samples", ""}, 2, "", "dutyplanner-demo: option '--write-samples' needs a directory name" + hint},
        {{"--headless", "--record", "/nonexistent/x.cast"}, 1, "",
         "dutyplanner-demo: cannot write recording /nonexistent/x.cast: No such file or directory\n"},
        {{"--headless", "--keys", "0:NOPE"}, 2, "", "dutyplanner-demo: unknown key in key script item '0:NOPE'" + hint},
        {{"--start-at", "intermission"}, 2, "",
         "dutyplanner-demo: unknown chapter 'intermission' (chapters: 1 opening, 2 loading, 3 grid, 4 personnel, 5 shifts, 6 departments, 7 messages, 8 editing, 9 analysis, 10 master, 11 comparison, 12 corrections, 13 contact)" + hint},
        {{"--headless", "--start-at", "contact", "--kiosk"}, 0, "{\"version\": 2,", ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        const dptest::ProcessResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << line << r.err;
        // rfind with start position 0 can match nowhere but at the front, so a result of 0 means
        // "starts with". An empty prefix matches any text, which is why the next check exists.
        EXPECT_EQ(r.out.rfind(c.out_prefix, 0), 0u) << line << r.out;
        // Rows without a prefix expect no output at all, so a refusal that also printed something
        // to stdout is caught here.
        if (c.out_prefix.empty()) {
            EXPECT_EQ(r.out, "") << line;
        }
        // Compared whole, not by prefix: the successful rows must leave stderr empty.
        EXPECT_EQ(r.err, c.err) << line;
    }
}

// With --headless and no --record, the recording on standard output is
// the one --record writes; on a terminal, that is refused.
TEST(CommandLine, HeadlessWithoutRecordWritesTheRecordingToStandardOutput) {
    dptest::TempDir dir;
    const dptest::ProcessResult piped = run({"--headless"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    ASSERT_EQ(run({"--headless", "--record", dir.path() + "/pass.cast"}).status, 0);
    const std::string file = dptest::read_file(dir.path() + "/pass.cast");
    // Keeps the comparison below from passing on two recordings that are equal because both are
    // nearly empty.
    ASSERT_GT(file.size(), 1000u);
    // The events, after the header line (whose time stamp may differ).
    const auto events = [](const std::string& cast) { return cast.substr(cast.find('\n')); };
    EXPECT_EQ(events(piped.out), events(file));

    // The same arguments as the piped run, now with a pseudo-terminal as standard output; that
    // difference alone turns success into a refusal.
    dptest::PtyProgram on_terminal({"--headless"});
    // wait_exit gives the raw wait status, so the exit code has to be extracted, unlike
    // ProcessResult::status above.
    EXPECT_EQ(WEXITSTATUS(on_terminal.wait_exit()), 2);
    EXPECT_EQ(on_terminal.error_text(),
              "dutyplanner-demo: option '--headless' needs '--record FILE' when standard output is a terminal"
              " (try 'dutyplanner-demo --help')\n");
    EXPECT_EQ(on_terminal.output(), "");
}

// Runs the program's code inside the test process instead of a child, so the working directory it
// leaves behind can be examined at the end.
TEST(CommandLine, RecordingIsNamedFromTheStartingDirectory) {
    dptest::TempDir dir;
    std::filesystem::create_directory(dir.path() + "/week");
    dptest::copy_sample_weeks(dir.path() + "/week");
    // Both names are relative, so the checks below hold only if the working directory is dir when
    // this starts. The two steps are parsing, which must succeed, and then the run that enters
    // "week".
    const auto parsed = app::parse_options({"-C", "week", "--headless", "--record", "pass.cast"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(app::run_program(parsed.options), 0);
    // The recording has to land beside "week" and not in it: its name counts from where the
    // program was started, although -C has moved elsewhere by the end of the run.
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/pass.cast"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/week/pass.cast"));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path()) / "week");  // -C entered it
}

}  // namespace

// The program installed with `cmake --install` into a temporary prefix and
// run from another directory: which weeks it takes (the current
// directory's, the installed ones, the built-in ones), the manual page and
// --help naming the prefix's data directory, and the up-front check
// refusing a -C directory before the terminal is taken.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/week_location.h"
#include "child_process.h"
#include "headless.h"
#include "pty_program.h"

namespace {

namespace fs = std::filesystem;

const std::string data = DP_DATA;
// A name on the week's grid, and two stand-ins of the same length, so
// that a recording shows which copy of the week was read.
const std::string sample_name = "T. Bramble";
const std::string installed_name = "T. Brumble";
const std::string current_name = "C. Cwdfile";

// The sample week with its first person renamed.
std::string week_naming(const std::string& name) {
    std::string week = dptest::read_file(data + "/09-09-99.SCH");
    week.replace(week.find(sample_name), sample_name.size(), name);
    return week;
}

// A recording's events, without the header line.
std::string events(const std::string& cast) { return cast.substr(cast.find('\n')); }

class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        const dptest::ProcessResult r =
            dptest::run_process({DP_CMAKE_COMMAND, "--install", DP_BINARY_DIR, "--prefix", prefix});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        fs::create_directory(elsewhere);
        fs::current_path(elsewhere);
    }
    // Runs the installed program from `elsewhere`.
    dptest::ProcessResult run(std::vector<std::string> args) const {
        args.insert(args.begin(), program);
        return dptest::run_process(args);
    }

    dptest::TempDir root;
    const std::string prefix = root.path() + "/prefix";
    const std::string program = prefix + "/bin/dutyplanner-demo";
    const std::string data_dir = prefix + "/share/dutyplanner-demo";
    const std::string elsewhere = root.path() + "/elsewhere";
};

TEST_F(Installed, PutsEachFileInItsPlace) {
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    for (const std::string name : {"09-09-99.SCH", "MASTER.SCH"})
        EXPECT_EQ(dptest::read_file(data_dir + "/" + name), dptest::read_file(data + "/" + name)) << name;
    EXPECT_NE(dptest::read_file(prefix + "/share/doc/dutyplanner-demo/copyright").find("Copyright"), std::string::npos);
    EXPECT_TRUE(fs::exists(prefix + "/share/doc/dutyplanner-demo/changelog.gz"));
}

TEST_F(Installed, ManualPageAndHelpNameTheDataDirectoryOfThePrefix) {
    const dptest::ProcessResult page = dptest::run_process(
        {"/bin/sh", "-c", "gzip -dc \"$0\"", prefix + "/share/man/man1/dutyplanner-demo.1.gz"});
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.out.find(".SH FILES\n.TP"), std::string::npos);
    EXPECT_NE(page.out.find(".SH SEE ALSO"), std::string::npos);
    EXPECT_NE(page.out.find(".I " + data_dir + "/\nThe installed sample weeks."), std::string::npos) << page.out;
    EXPECT_NE(page.out.find("dutyplanner-demo \\-C " + data_dir + "\n"), std::string::npos);
    EXPECT_EQ(page.out.find("@DP_"), std::string::npos);
    EXPECT_EQ(page.out.find("/usr/local/share"), std::string::npos);

    const dptest::ProcessResult help = run({"-h"});
    EXPECT_NE(help.out.find("installed sample weeks in\n  " + data_dir + "\n"), std::string::npos) << help.out;
}

TEST_F(Installed, RunFromAnotherDirectoryTakesTheFirstPlaceHoldingBothWeeks) {
    const dptest::ProcessResult reference =
        dptest::run_process({DP_DEMO_BINARY, "-C", data, "--headless"});
    ASSERT_EQ(reference.status, 0) << reference.err;
    struct Case {
        const char* what;
        bool week_here, master_here, installed_kept;
        std::string shown;  // the first person's name on the recording
    };
    const std::vector<Case> cases = {
        {"nothing here: the installed weeks", false, false, true, installed_name},
        {"both here: these", true, true, true, current_name},
        {"only the week here: the installed weeks", true, false, true, installed_name},
        {"nothing here or installed: the built-in weeks", false, false, false, sample_name},
    };
    fs::remove(data_dir + "/09-09-99.SCH");
    std::ofstream(data_dir + "/09-09-99.SCH") << week_naming(installed_name);
    // Weeks installed on this machine under the prefix the program was
    // built for would come before the built-in ones.
    bool machine_has_weeks = false;
    for (const auto& dir : app::installed_data_dirs()) machine_has_weeks = machine_has_weeks || fs::exists(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.installed_kept && machine_has_weeks) {
            std::cout << "[  NOTE    ] built-in case not run: sample weeks are installed on this machine\n";
            continue;
        }
        fs::remove(elsewhere + "/09-09-99.SCH");
        fs::remove(elsewhere + "/MASTER.SCH");
        if (c.week_here) std::ofstream(elsewhere + "/09-09-99.SCH") << week_naming(current_name);
        if (c.master_here) fs::copy_file(data + "/MASTER.SCH", elsewhere + "/MASTER.SCH");
        if (!c.installed_kept) fs::remove_all(data_dir);

        const dptest::ProcessResult r = run({"--headless"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        for (const auto& name : {sample_name, installed_name, current_name})
            EXPECT_EQ(r.out.find(name) != std::string::npos, name == c.shown) << name;
        if (c.shown == sample_name) {
            EXPECT_EQ(events(r.out), events(reference.out));
        }
    }
}

TEST_F(Installed, AMissingFileOfTheDashCDirectoryIsReportedBeforeTheTerminalIsTaken) {
    fs::copy_file(data + "/09-09-99.SCH", elsewhere + "/09-09-99.SCH");
    dptest::PtyProgram p(dptest::PtyProgram::Command{{program, "-C", elsewhere}});
    EXPECT_EQ(WEXITSTATUS(p.wait_exit()), 1);
    EXPECT_EQ(p.error_text(), "dutyplanner-demo: MASTER.SCH: file not found (looked in " + elsewhere + ")\n");
    EXPECT_EQ(p.output(), "");  // nothing drawn: the terminal was never taken
}

}  // namespace

// --write-samples DIR from outside: the built-in weeks written as files
// identical to data/, and every refusal one line with status 1 and nothing
// written (nor anything in the way changed).
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "headless.h"

namespace {

namespace fs = std::filesystem;

const std::string data = DP_DATA;

TEST(WriteSamples, WritesTheBuiltInWeeksIdenticalToData) {
    // Into a directory that exists, and into one made for them, as mkdir
    // would make it, in a parent that exists.
    for (const std::string sub : {"", "/new"}) {
        SCOPED_TRACE(sub.empty() ? "existing directory" : "new directory");
        dptest::TempDir root;
        const std::string dir = root.path() + sub;
        const dptest::ProcessResult r = dptest::run_process({DP_DEMO_BINARY, "--write-samples", dir});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
        for (const std::string name : {"09-09-99.SCH", "MASTER.SCH"})
            EXPECT_EQ(dptest::read_file(dir + "/" + name), dptest::read_file(data + "/" + name)) << name;
        // Then the program runs on them.
        const dptest::ProcessResult run = dptest::run_process({DP_DEMO_BINARY, "-C", dir, "--headless"});
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

TEST(WriteSamples, RefusesWithOneLineAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(const std::string& d)> prepare;  // d: the directory given
        std::string target;                                 // relative to the temporary folder
        std::string error;                                  // "D" stands for the directory given
        std::vector<std::string> left;                      // the directory's entries afterwards
    };
    const std::vector<Case> cases = {
        {"a week in the way", [](const std::string& d) { std::ofstream(d + "/09-09-99.SCH") << "mine"; }, "w",
         "D/09-09-99.SCH exists (the sample weeks are never written over a file; nothing written)",
         {"09-09-99.SCH"}},
        {"both in the way",
         [](const std::string& d) {
             std::ofstream(d + "/09-09-99.SCH") << "mine";
             std::ofstream(d + "/MASTER.SCH") << "mine";
         },
         "w", "D/09-09-99.SCH and D/MASTER.SCH exist (the sample weeks are never written over a file; nothing written)",
         {"09-09-99.SCH", "MASTER.SCH"}},
        {"a dangling link in the way", [](const std::string& d) { fs::create_symlink(d + "/gone", d + "/MASTER.SCH"); },
         "w", "D/MASTER.SCH exists (the sample weeks are never written over a file; nothing written)",
         {"MASTER.SCH"}},
        {"a directory whose parent is missing", [](const std::string&) {}, "w/missing/deeper",
         "cannot write the sample weeks to D: No such file or directory", {}},
        {"a file, not a directory", [](const std::string& d) { std::ofstream(d + "/file") << "x"; }, "w/file",
         "cannot write the sample weeks to D: Not a directory", {"file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dptest::TempDir root;
        const std::string w = root.path() + "/w";
        fs::create_directory(w);
        c.prepare(w);
        const std::string target = root.path() + "/" + c.target;
        const dptest::ProcessResult r = dptest::run_process({DP_DEMO_BINARY, "--write-samples", target});
        std::string error;  // c.error with each "D" before "/" or ":" replaced by target
        for (std::size_t i = 0; i < c.error.size(); ++i) {
            const bool stands_for_dir = c.error[i] == 'D' && i + 1 < c.error.size() &&
                                        (c.error[i + 1] == '/' || c.error[i + 1] == ':');
            error += stands_for_dir ? target : std::string(1, c.error[i]);
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "dutyplanner-demo: " + error + "\n");
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(w)) left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
        for (const auto& name : left)
            if (fs::is_regular_file(w + "/" + name) && name != "file") {
                EXPECT_EQ(dptest::read_file(w + "/" + name), "mine");
            }
    }
}

// A file size limit of two blocks (1 or 2 KB, as the shell counts them)
// stops the first week half-way (its signal ignored, so that the write
// fails instead): the part written is removed, and so is the directory
// where the program made it.
TEST(WriteSamples, AWriteThatFailsHalfWayLeavesNoFile) {
    for (const std::string sub : {"", "/new"}) {
        SCOPED_TRACE(sub.empty() ? "existing directory" : "new directory");
        dptest::TempDir root;
        const std::string dir = root.path() + sub;
        const dptest::ProcessResult r = dptest::run_process(
            {"/bin/sh", "-c", "ulimit -f 2 && trap '' XFSZ && exec \"$0\" --write-samples \"$1\"", DP_DEMO_BINARY,
             dir});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "dutyplanner-demo: cannot write " + dir + "/09-09-99.SCH: File too large (nothing written)\n");
        EXPECT_TRUE(fs::is_empty(root.path()));  // the new directory gone with the file
    }
}

TEST(WriteSamples, AnUnwritableDirectoryIsRefusedWithNothingLeft) {
    // As root the program runs as "nobody", for whom the directory is closed
    // to writing as it is to its owner.
    if (dptest::run_process({DP_DEMO_BINARY, "--version"}, std::chrono::seconds(30), dptest::RunAs::unprivileged)
            .status != 0)
        GTEST_SKIP() << "the user nobody cannot run " << DP_DEMO_BINARY << " (a folder on its path is closed to it)";
    dptest::TempDir root;
    const std::string w = root.path() + "/w";
    fs::create_directory(w);
    ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(w.c_str(), 0555), 0);
    const dptest::ProcessResult r = dptest::run_process({DP_DEMO_BINARY, "--write-samples", w},
                                                        std::chrono::seconds(30), dptest::RunAs::unprivileged);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dutyplanner-demo: cannot write " + w + "/09-09-99.SCH: Permission denied (nothing written)\n");
    EXPECT_TRUE(fs::is_empty(w));
    chmod(w.c_str(), 0755);
}

}  // namespace

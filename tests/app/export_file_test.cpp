// --export from outside, as a user meets its refusals and failures: the
// kind named by the extension, a file never replaced without --overwrite,
// and no partial file left by a failed write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "headless.h"
#include "sample_data.h"

namespace {

// The program's command line on the sample weeks, with args.
std::vector<std::string> demo_argv(const std::vector<std::string>& args) {
    return dptest::argv_on_sample_data(DP_DEMO_BINARY, args);
}

// Counts the names directly in dir, hidden ones included, without descending into subdirectories.
// A forgotten temporary file therefore shows as a count one too high.
std::size_t entries(const std::string& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(ExportFile, RefusalsNameTheProblemAndLeaveFilesAlone) {
    dptest::TempDir dir;
    // The one file present from the start, which is why the counts below expect 1 and not 0.
    dir.write("old.gif", "keep me\n");
    const std::string old_gif = dir.path() + "/old.gif";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::string help = " (try 'dutyplanner-demo --help')\n";
    const std::vector<Case> cases = {
        {{"--export", dir.path() + "/demo.txt"}, 2,
         "dutyplanner-demo: cannot tell the kind of file '" + dir.path() +
             "/demo.txt' from its name (the kinds: .gif, .png, .mp4 or .webm)" + help},
        {{"--export", old_gif}, 1,
         "dutyplanner-demo: cannot write " + old_gif + ": the file exists (give --overwrite to replace it)\n"},
        {{"--export", dir.path()  + "/no/such/dir/a.png"}, 1,
         "dutyplanner-demo: cannot write " + dir.path() + "/no/such/dir/a.png: No such file or directory\n"},
        {{"--export", dir.path() + "/a.gif", "--at", "grid"}, 2,
         "dutyplanner-demo: option '--at' works only with --export FILE.png" + help},
        {{"--export", dir.path() + "/a.png", "--at", "noon"}, 2,
         "dutyplanner-demo: invalid moment 'noon' for --at (a tick from 0, or a chapter's name: 1 opening, 2 loading, "
         "3 grid, 4 personnel, 5 shifts, 6 departments, 7 messages, 8 editing, 9 analysis, 10 master, 11 comparison, "
         "12 corrections, 13 contact)" + help},
        {{"--export", dir.path() + "/a.gif", "--scale", "5"}, 2,
         "dutyplanner-demo: invalid scale '5' (a whole number from 1 to 4)" + help},
    };
    // args[1] is the file given to --export, used to label a failing row. The directory is
    // examined once after the loop, so a file left by any row shows up there.
    for (const auto& c : cases) {
        const auto r = dptest::run_process(demo_argv(c.args), std::chrono::seconds(60));
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(r.err, c.err);
    }
    // A moment after the end of the run.
    const auto late = dptest::run_process(demo_argv({"--export", dir.path() + "/a.png", "--at", "999999"}));
    // Status 1, not 2: the tick is well formed, and only the length of the run shows that it comes
    // too late. The message is matched at its two ends because the final tick between them is not
    // fixed here.
    EXPECT_EQ(late.status, 1);
    EXPECT_EQ(late.err.rfind("dutyplanner-demo: the run ends at tick ", 0), 0u) << late.err;
    EXPECT_NE(late.err.find(", before tick 999999\n"), std::string::npos) << late.err;
    EXPECT_EQ(dptest::read_file(old_gif), "keep me\n");
    EXPECT_EQ(entries(dir.path()), 1u) << "no file or temporary file was left";

    // Starting at the last chapter keeps the pass short, since this export really runs to its end.
    const auto replaced = dptest::run_process(demo_argv({"--export", old_gif, "--overwrite", "--start-at", "contact"}));
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    // These six bytes open a GIF file of that version, so they show that the old text was replaced
    // by an image.
    EXPECT_EQ(dptest::read_file(old_gif).substr(0, 6), "GIF89a");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(ExportFile, AnUnwritableDirectoryOrAFullDiskLeavesNoPartialFile) {
    dptest::TempDir dir;
    // Creating a file needs write permission on its directory, which 0555 takes from everyone. The
    // superuser is not held back by these bits, so the program is run unprivileged below.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    const auto refused =
        dptest::run_process(demo_argv({"--export", dir.path() + "/a.gif"}), std::chrono::seconds(60),
                            dptest::RunAs::unprivileged);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "dutyplanner-demo: cannot write " + dir.path() + "/a.gif: Permission denied\n");
    // Write permission has to return before the second half, which must be able to create its file
    // and remove it again.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(entries(dir.path()), 0u);

    // A file-size limit of 100 KB stands for a disk that fills mid-pass.
    std::string command = "ulimit -f 200; exec";
    // The shell counts the limit in blocks of 512 bytes, so 200 of them make 102,400 bytes. exec
    // replaces the shell with the program, whose status is then the one seen. The single quotes
    // hold as long as no argument contains one itself.
    for (const auto& a : demo_argv({"--export", dir.path() + "/full.gif"})) command += " '" + a + "'";
    const auto full = dptest::run_process({"/bin/sh", "-c", command});
    EXPECT_EQ(full.status, 1);
    // Only the start is compared, as the system's reason follows it; the newline count then makes
    // sure that the reason stays on one line.
    EXPECT_EQ(full.err.rfind("dutyplanner-demo: cannot write " + dir.path() + "/full.gif: ", 0), 0u) << full.err;
    EXPECT_EQ(std::count(full.err.begin(), full.err.end(), '\n'), 1) << full.err;
    EXPECT_EQ(entries(dir.path()), 0u) << "the partial file was removed";
}

TEST(ExportFile, AFailedEncodeReportsFfmpegsLastWordsAndLeavesNothing) {
    // An ffmpeg that complains and stops reading, as one out of disk space does.
    dptest::TempDir bin;
    // The fake ffmpeg writes two lines to stderr and exits without reading its input. The expected
    // message below quotes just the second line.
    bin.write("ffmpeg", "#!/bin/sh\necho 'first line' >&2\necho 'Conversion failed!' >&2\nexit 1\n");
    ASSERT_EQ(chmod((bin.path() + "/ffmpeg").c_str(), 0755), 0);
    dptest::TempDir dir;
    // PATH holds nothing but bin, so the fake ffmpeg is found before any installed one; its script
    // needs only shell built-ins. TMPDIR points into dir, so a temporary directory left behind is
    // counted by entries as well.
    std::vector<std::string> argv = {"/usr/bin/env", "PATH=" + bin.path(), "TMPDIR=" + dir.path()};
    for (const auto& a : demo_argv({"--export", dir.path() + "/a.webm", "--start-at", "contact"})) argv.push_back(a);
    const auto r = dptest::run_process(argv);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dutyplanner-demo: cannot write " + dir.path() + "/a.webm: ffmpeg failed: Conversion failed!\n");
    EXPECT_EQ(entries(dir.path()), 0u) << "neither the partial file nor the temporary directory is left";
}

TEST(ExportFile, AVideoWithoutFfmpegNamesThePackage) {
    dptest::TempDir dir;
    // PATH names an empty directory, so no ffmpeg can be found even on a machine that has one. The
    // same directory receives the export, and the final count shows that nothing was created
    // there.
    const auto r = dptest::run_process(
        {"/usr/bin/env", "PATH=" + dir.path(), DP_DEMO_BINARY, "--export", dir.path() + "/a.mp4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dutyplanner-demo: cannot write " + dir.path() +
                         "/a.mp4: the program ffmpeg is not installed (Debian package ffmpeg)\n");
    EXPECT_EQ(entries(dir.path()), 0u);
}

}  // namespace

// Where the program finds its schedule files: the -C directory alone, or
// the current directory, then the installed data directories, then the
// built-in weeks; the up-front check of the chosen directory; and a file
// that disappears during the pass, which still gets the loader's notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/week_location.h"
#include "files/file_error.h"
#include "files/week_source.h"
#include "headless.h"

namespace {

namespace fs = std::filesystem;
using files::WeekSource;

const std::string week = "09-09-99.SCH";
const std::string master = "MASTER.SCH";

// A temporary folder of directories: "here" (the current one),
// "installed" and "other" (two installed data directories) and "named"
// (for -C), each given some of the two files.
struct Places {
    std::string dir(const std::string& name) const { return root.path() + "/" + name; }
    void put(const std::string& where, const std::string& file) const {
        fs::create_directories(dir(where));
        fs::copy_file(std::string(DP_DATA) + "/" + file, dir(where) + "/" + file);
    }
    app::WeekLocation look(const std::string& named = {}) const {
        return app::locate_weeks(named.empty() ? named : dir(named), dir("here"), {dir("installed"), dir("other")});
    }
    std::vector<std::string> dirs(const std::vector<std::string>& names) const {
        std::vector<std::string> out;
        for (const auto& n : names) out.push_back(dir(n));
        return out;
    }
    dptest::TempDir root;
};

using Placed = std::vector<std::pair<std::string, std::string>>;  // directory, file

TEST(WeekLocation, WithoutDashCTheFirstDirectoryHoldingBothFilesWinsElseTheBuiltInWeeks) {
    struct Case {
        const char* what;
        Placed files;
        WeekSource source;
        std::string chosen;  // directory name, "" for the built-in weeks
        std::vector<std::string> looked_in;
    };
    const std::vector<Case> cases = {
        {"both here", {{"here", week}, {"here", master}, {"installed", week}, {"installed", master}},
         WeekSource::current_directory, "here", {"here"}},
        {"one here, both installed", {{"here", week}, {"installed", week}, {"installed", master}},
         WeekSource::current_directory, "installed", {"here", "installed"}},
        {"both only in the second installed", {{"installed", master}, {"other", week}, {"other", master}},
         WeekSource::current_directory, "other", {"here", "installed", "other"}},
        {"never both in one place", {{"here", master}, {"installed", week}}, WeekSource::built_in, "",
         {"here", "installed", "other"}},
        {"nothing at all", {}, WeekSource::built_in, "", {"here", "installed", "other"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Places p;
        for (const auto& [where, file] : c.files) p.put(where, file);
        const app::WeekLocation w = p.look();
        EXPECT_EQ(w.error, "");
        EXPECT_EQ(w.source, c.source);
        EXPECT_EQ(w.directory, c.chosen.empty() ? "" : p.dir(c.chosen));
        EXPECT_EQ(w.looked_in, p.dirs(c.looked_in));
    }
}

TEST(WeekLocation, WithDashCOnlyThatDirectoryCountsAndEachFileItLacksIsNamed) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // in the -C directory
        std::string error;               // "D" stands for the -C directory
    };
    const std::vector<Case> cases = {
        {"both", {week, master}, ""},
        {"no master", {week}, "MASTER.SCH: file not found (looked in D)"},
        {"no week", {master}, "09-09-99.SCH: file not found (looked in D)"},
        {"neither", {}, "09-09-99.SCH: file not found; MASTER.SCH: file not found (looked in D)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Places p;
        for (const auto& where : {"here", "installed"}) {
            p.put(where, week);
            p.put(where, master);
        }
        fs::create_directories(p.dir("named"));
        for (const auto& f : c.files) p.put("named", f);
        const app::WeekLocation w = p.look("named");
        std::string error = c.error;
        if (const auto at = error.rfind(" D)"); at != std::string::npos) error.replace(at + 1, 1, p.dir("named"));
        EXPECT_EQ(w.error, error);
        EXPECT_EQ(w.source, WeekSource::current_directory);
        EXPECT_EQ(w.directory, p.dir("named"));
        EXPECT_EQ(w.looked_in, p.dirs({"named"}));
    }
}

TEST(WeekLocation, AChosenFileThatCannotBeReadIsReportedUpFrontNotPassedOver) {
    // Both names are here, but the week is a directory: the check reports
    // it instead of going on to the installed weeks.
    Places p;
    p.put("here", master);
    fs::create_directories(p.dir("here") + "/" + week);
    p.put("installed", week);
    p.put("installed", master);
    const app::WeekLocation w = p.look();
    EXPECT_EQ(w.error, "09-09-99.SCH: is a directory, not a file (looked in " + p.dir("here") + ")");
    EXPECT_EQ(w.directory, p.dir("here"));
}

// The check before the pass does not stand in for the loader's own: a file
// that goes away during the pass gets the not-found notice, then the load's
// report ends the run.
TEST(WeekLocation, AFileThatDisappearsDuringThePassStillGetsTheNotFoundNotice) {
    Places p;
    p.root.copy(std::string(DP_DATA) + "/" + week, week);
    p.root.copy(std::string(DP_DATA) + "/" + master, master);
    const app::WeekLocation w = app::locate_weeks(p.root.path(), p.root.path(), {});
    ASSERT_EQ(w.error, "");
    files::set_week_source(w.source);

    dptest::HeadlessDemo h;
    bool notice = false;
    h.backend.add_observer([&](const console::Screen& s, std::int64_t) {
        if (h.demo.state.model.file_date == "09-09-99" && fs::exists(master)) fs::remove(master);  // first load
        notice = notice || dptest::row_text(s, 12, 27, 29) == " Error finding file in drive ";
    });
    h.key(0, " ");
    try {
        h.run(stage::Scene::startup);
        ADD_FAILURE() << "the pass ended without a report";
    } catch (const files::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "MASTER.SCH: file not found");
    }
    EXPECT_TRUE(notice);
}

}  // namespace

// The loader scene on the headless backend: the not-found notice, the
// maker's notice while the file is read, the clearing of the schedule held
// before, and the reports that end the program.
#include "files/loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "files/file_error.h"
#include "headless.h"

namespace {

using dptest::bg_at;
using dptest::blink_at;
using dptest::fg_at;
using dptest::row_text;

// Runs files::load_schedule in a temporary directory on a headless screen, then checks the frames
// it showed, the ticks it let pass and the model it left. A test places its files first and then
// calls load, which puts the date into the model as file_date, the stem of the .SCH name to open.
// load turns a FileError into its text and success into an empty string, so both ends of a load
// compare as strings. What appears and vanishes during the load is looked up afterwards in the
// kept frames.
constexpr std::string_view not_found = " Error finding file in drive ";

// Frames are kept from after start, so frames[0] is the first one the loader shows. The directory
// is declared ahead of the demo, so it is made before it and removed after it.
struct LoaderTest : ::testing::Test {
    LoaderTest() {
        hd.start();
        hd.keep_frames();
    }
    // Copies a sample week or a fixture into the directory as `name`.
    void place(const std::string& from, const std::string& name) { dir.copy(from, name); }
    // Runs the loader for `date`, returning the report that ended it ("" when it loaded).
    std::string load(const std::string& date) {
        hd.demo.state.model.file_date = date;
        try {
            // A wrong next scene is recorded as a failure, yet load still returns "".
            EXPECT_EQ(files::load_schedule(hd.demo), stage::Scene::draw_grid);
        } catch (const files::FileError& e) {
            return e.what();
        }
        return "";
    }
    // Searches the kept frames, because the notice is wiped again before load returns and the
    // final screen no longer has it.
    bool notice_shown() const {
        return hd.first_frame([](const dptest::Frame& f) {
            return row_text(f.screen, 12, 27, int(not_found.size())) == not_found;
        }) != nullptr;
    }

    dptest::TempDir dir;
    dptest::HeadlessDemo hd;
};

TEST_F(LoaderTest, NotFoundNoticeBlinksYellowForFiftyTicksThenTheOpenFails) {
    EXPECT_EQ(load("09-09-99"), "09-09-99.SCH: file not found");
    ASSERT_EQ(hd.frames.size(), 1u);
    const auto& shown = hd.frames[0].screen;
    EXPECT_EQ(hd.frames[0].tick, 0);
    const std::string line = row_text(shown, 12, 27);
    ASSERT_EQ(line.substr(0, not_found.size()), not_found);
    // The directory searched and ":" follow, cut so that the row holds them.
    const std::string rest = line.substr(not_found.size());
    // Without a colon this takes the whole rest, and the assertion below then ends the test.
    const std::string shown_dir = rest.substr(0, rest.find(':'));
    ASSERT_NE(rest.find(':'), std::string::npos);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string full = cwd;
    // The temporary path varies in length, so both forms are accepted. From column 56 the row has
    // 25 columns, one of them for the colon, which leaves 24 for the directory; when it is cut,
    // what follows the three dots must be the end of the full path.
    if (shown_dir.rfind("...", 0) == 0)
        EXPECT_EQ(full.substr(full.size() - (shown_dir.size() - 3)), shown_dir.substr(3));
    else
        EXPECT_EQ(shown_dir, full);
    EXPECT_EQ(fg_at(shown, 12, 27), 14);
    EXPECT_TRUE(blink_at(shown, 12, 27));
    EXPECT_EQ(bg_at(shown, 12, 27), 1);
    // After 50 ticks the notice is gone and the normal colour is back.
    EXPECT_EQ(hd.tick(), 50);
    EXPECT_EQ(row_text(hd.screen(), 12), std::string(80, ' '));
    EXPECT_EQ(hd.screen().fg(), 7);
    EXPECT_FALSE(blink_at(hd.screen(), 12, 27));
}

TEST_F(LoaderTest, NotFoundNoticeCutsALongDirectoryFromTheLeftToFitTheRow) {
    const std::string deep = dir.path() + "/a-rather-long-directory/holding-the-schedules";
    std::filesystem::create_directories(deep);
    // The notice names the current directory, so the test has to move into the long one.
    std::filesystem::current_path(deep);
    load("MASTER");
    ASSERT_EQ(hd.frames.size(), 1u);
    // The notice's 29 characters fill columns 27 to 55; three dots, 21 characters of the path and
    // the colon fill 56 to 80.
    EXPECT_EQ(row_text(hd.frames[0].screen, 12, 27), std::string(not_found) + "...holding-the-schedules:")
        << "ends in column 80";
}

TEST_F(LoaderTest, MakersNoticeShowsInThreePartsWhileTheFileIsRead) {
    place(std::string(DP_DATA) + "/09-09-99.SCH", "09-09-99.SCH");
    hd.con.color(15, 3);  // the loader prints in the colours it finds
    EXPECT_EQ(load("09-09-99"), "");
    EXPECT_FALSE(notice_shown());
    ASSERT_EQ(hd.frames.size(), 3u);
    for (const auto& f : hd.frames) EXPECT_EQ(f.tick, 0) << "nothing waits while a file is read";
    const auto blank = [](const console::Screen& s, int row) { return row_text(s, row) == std::string(80, ' '); };
    const auto& first = hd.frames[0].screen;
    // Anything but a blank will do here, so the wording of this part can change without breaking
    // the test.
    EXPECT_NE(row_text(first, 7, 4, 1), " ");
    EXPECT_TRUE(blank(first, 12) && blank(first, 17));
    EXPECT_EQ(fg_at(first, 7, 4), 15);
    EXPECT_EQ(bg_at(first, 7, 4), 3);
    const auto& second = hd.frames[1].screen;
    EXPECT_EQ(row_text(second, 7), row_text(first, 7));
    EXPECT_NE(row_text(second, 12, 32, 1), " ");
    EXPECT_TRUE(blank(second, 17));
    EXPECT_FALSE(second.cursor_visible());
    const auto& third = hd.frames[2].screen;
    // Columns 50 to 80 hold 31 characters, so the expected text includes the blank in the last
    // column.
    EXPECT_EQ(row_text(third, 17, 50), "Rosterwell Sample Systems Inc. ");
    EXPECT_EQ(row_text(third, 12), row_text(second, 12));
    // Then the screen is cleared for the grid, and the model holds the week.
    for (int r = 1; r <= 24; ++r) EXPECT_TRUE(blank(hd.screen(), r)) << "row " << r;
    EXPECT_EQ(hd.demo.state.model.person_count, 22);
    EXPECT_EQ(hd.demo.state.model.station_name[5], "Floor");
}

TEST_F(LoaderTest, ClearsEveryPersonOfALargerScheduleLoadedBefore) {
    place(std::string(DP_FIXTURES) + "/twelve_people.SCH", "12-01-99.SCH");
    place(std::string(DP_FIXTURES) + "/eight_people.SCH", "12-08-99.SCH");
    auto& m = hd.demo.state.model;
    ASSERT_EQ(load("12-01-99"), "");
    // The hours are computed before the second load, so that there is a figure whose survival can
    // be checked below.
    model::recompute_hours(m);
    ASSERT_EQ(m.code_in_use[2], "B");
    ASSERT_EQ(load("12-08-99"), "");
    EXPECT_EQ(m.person_count, 8);
    for (int p = 9; p <= 12; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(m.person_name[p], "");
        for (int d = 1; d <= 7; ++d) EXPECT_EQ(m.cell_code[d][p], "");
        // Person 9 gives 41 + 4 + 1 = 46, person 10 gives 41 + 0 + 1 = 42.
        EXPECT_EQ(m.cell_station[1][p], 41 + p % 5 + 1) << "stations stay, unseen";
        EXPECT_EQ(m.person_hours[p], 56) << "hours stay, unseen";
    }
    EXPECT_EQ(m.code_in_use[2], "") << "B was only in the schedule before";
    EXPECT_EQ(m.code_in_use[1], "A");
    EXPECT_EQ(m.person_name[8], "Person 8");
}

TEST_F(LoaderTest, MasterIsFoundWithAnyExtensionAndOpenedWithSch) {
    place(std::string(DP_DATA) + "/MASTER.SCH", "MASTER.SCH");
    dir.write("MASTER.BAK", "not a schedule");
    EXPECT_EQ(load("MASTER"), "");
    EXPECT_FALSE(notice_shown());
    // This name comes from the .SCH file; opening the .BAK file would have ended in a report
    // instead.
    EXPECT_EQ(hd.demo.state.model.person_name[7], "Cashier 1");
}

TEST_F(LoaderTest, AnotherExtensionAloneSkipsTheNoticeButTheOpenFails) {
    dir.write("MASTER.BAK", "not a schedule");
    EXPECT_EQ(load("MASTER"), "MASTER.SCH: file not found");
    EXPECT_FALSE(notice_shown());
    // The 50 ticks of waiting belong to the notice, so without it the failure comes at tick 0.
    EXPECT_EQ(hd.tick(), 0);
}

TEST_F(LoaderTest, AFaultInTheFileEndsTheLoadWithItsReport) {
    place(std::string(DP_FIXTURES) + "/empty_cell_code.SCH", "01-01-99.SCH");
    EXPECT_EQ(load("01-01-99"), "01-01-99.SCH: line 5, field 8 (cell code, person 1, Monday): empty cell code");
}

}  // namespace

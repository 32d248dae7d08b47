// Reading whole schedule files: a table of small fixtures for what loads and
// what the model then holds, and for every fault with its exact report.
#include "files/schedule_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "files/schedule_file.h"
#include "headless.h"

namespace {

using model::ScheduleModel;

// Feeds the bytes of small schedule files to files::read_schedule and compares the resulting
// ScheduleModel, or the text of the FileError, with tables of expectations. fixture fetches the
// bytes and read_fixture passes them on under the file's own name, which is why reports can be
// compared in full. The load table runs a check function on the model, while the fault table also
// requires the model to be left untouched. The last tests turn to files::read_file_bytes, which
// gets the bytes from disk and refuses what is missing, a directory or too large.
std::string fixture(const std::string& name) { return dptest::read_file(std::string(DP_FIXTURES) + "/" + name); }

// Reads a fixture into `m` under its own name.
void read_fixture(const std::string& name, ScheduleModel& m) { files::read_schedule(fixture(name), name, m); }

// The cells of the one person in the small fixtures, Sunday to Saturday:
// A,42  X,44  Z,44  A,44  a,45  @,46  [,32
void expect_small_week(const ScheduleModel& m) {
    EXPECT_EQ(m.person_count, 1);
    EXPECT_EQ(m.person_name[1], "Doe, Jane");
    EXPECT_EQ(m.person_extra[1], "#1");
    EXPECT_EQ(m.shift_count, 1);
    EXPECT_EQ(m.shift_text[1], "7:00-3p");
    EXPECT_EQ(m.shift_extra[1], "open");
    EXPECT_EQ(m.shift_hours[1], 8);
    // Days run from 1 to 7, so entry 0 of both arrays is padding.
    const char* codes[] = {"", "A", "X", "Z", "A", "a", "@", "["};
    const int stations[] = {0, 42, 32, 32, 44, 45, 46, 32};
    // X and Z are listed with station 44 above but must come back as 32, the code of a blank. The
    // other cells keep their stations, A on Wednesday its 44 and "@" its 46, so the change depends
    // on the cell's code and not on the station.
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(m.cell_code[d][1], codes[d]) << "day " << d;
        EXPECT_EQ(m.cell_station[d][1], stations[d]) << "day " << d;
    }
    EXPECT_EQ(m.message_count, 1);
    EXPECT_EQ(m.message_text[1], "Hello, store");
    // The bounds are character codes: 90 is "Z" and 97 is "a".
    EXPECT_EQ(m.am_last_code, 90);
    EXPECT_EQ(m.pm_first_code, 97);
    EXPECT_EQ(m.station_count, 5);
}

// A file that must load, with the checks to run on the model afterwards.
struct LoadCase {
    const char* fixture;
    std::function<void(const ScheduleModel&)> check;
};

// The cases share one loop: a new model is given old station names, the file is read into it, and
// the case's own check looks at the result. A check therefore sees both what the file set and what
// it left alone.
TEST(ScheduleReader, LoadsFilesWithinTheLimits) {
    const std::vector<LoadCase> cases = {
        {"one_person_one_field_per_line.SCH",
         [](const ScheduleModel& m) {
             expect_small_week(m);
             for (int s = 1; s <= 5; ++s) EXPECT_FALSE(m.station_name[s].empty());
             EXPECT_EQ(m.station_name[3], "Three");
         }},
        {"crlf_and_commas.SCH",
         [](const ScheduleModel& m) {
             expect_small_week(m);
             EXPECT_EQ(m.station_name[5], "Five");
         }},
        {"station_count_three.SCH",
         [](const ScheduleModel& m) {
             // The station count in the file does not limit the names: five are read and the model
             // holds 5 whatever the count says.
             EXPECT_EQ(m.station_count, 5);
             EXPECT_EQ(m.station_name[4], "Four");
             EXPECT_EQ(m.station_name[5], "Five");
         }},
        {"ends_within_station_names.SCH",
         [](const ScheduleModel& m) {
             // The file ends after the second name. That is no fault: the names not reached keep
             // what the model held before.
             EXPECT_EQ(m.station_name[2], "Two");
             EXPECT_EQ(m.station_name[3], "old 3");
             EXPECT_EQ(m.station_name[5], "old 5");
             EXPECT_EQ(m.station_count, 5);
         }},
        {"ends_after_last_station_no_line_end.SCH", [](const ScheduleModel& m) { EXPECT_EQ(m.station_name[5], "Five"); }},
        {"dos_end_of_file_mark.SCH", [](const ScheduleModel& m) { EXPECT_EQ(m.station_name[5], "Five"); }},
        {"codes_at_sign_and_bar.SCH",
         [](const ScheduleModel& m) {
             EXPECT_EQ(m.cell_code[1][1], "@");
             EXPECT_EQ(m.cell_code[2][1], "|");
             // The index is the character code less 64: "@" is 64 and gives 0, "|" is 124 and
             // gives 60, the backslash is 92 and gives 28. These are the two ends of the range a
             // cell code may take.
             EXPECT_EQ(m.code_in_use[0], "@");
             EXPECT_EQ(m.code_in_use[60], "|");
             EXPECT_EQ(m.code_in_use[28], "\\");
         }},
        {"plain_fields_with_trailing_blanks.SCH",
         [](const ScheduleModel& m) {
             EXPECT_EQ(m.person_count, 1);
             // Blanks after a plain text belong to the text and are kept, while after a number
             // they are ignored, as the hours and stations below show.
             EXPECT_EQ(m.person_name[1], "Doe   ");
             EXPECT_EQ(m.person_extra[1], "#1 ");
             EXPECT_EQ(m.shift_text[1], "7:00   ");
             EXPECT_EQ(m.shift_extra[1], "open  ");
             EXPECT_EQ(m.shift_hours[1], 8);
             EXPECT_EQ(m.cell_code[1][1], "A");
             EXPECT_EQ(m.cell_station[1][1], 42);
             EXPECT_EQ(m.cell_station[7][1], 32);
             EXPECT_EQ(m.message_text[1], "Hello store  ");
             EXPECT_EQ(m.am_last_code, 90);
             EXPECT_EQ(m.pm_first_code, 97);
             const char* names[] = {"", "One ", "Two", "Three  ", "Four", "Five  "};
             for (int s = 1; s <= 5; ++s) EXPECT_EQ(m.station_name[s], names[s]);
         }},
        {"no_people.SCH",
         [](const ScheduleModel& m) {
             // With no people the reader must still stay in step with the file, which the message
             // further on proves.
             EXPECT_EQ(m.person_count, 0);
             EXPECT_EQ(m.message_text[1], "Hello, store");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        ScheduleModel m;
        // Gives the names a known old value, so that one the file does not reach can be told from
        // one that was read.
        for (int s = 1; s <= 5; ++s) m.station_name[s] = "old " + std::to_string(s);
        read_fixture(c.fixture, m);
        c.check(m);
    }
}

TEST(ScheduleReader, MarksTheCodesOfLoadedCellsInUse) {
    ScheduleModel m;
    read_fixture("one_person_one_field_per_line.SCH", m);
    // The indexes follow the week of this file: A is 1, X is 24, Z is 26, "a" is 33, "@" is 0 and
    // "[" is 27, with 64 + 33 = 97 for the "a".
    for (int index : {1, 24, 26, 33, 0, 27}) EXPECT_EQ(m.code_in_use[index], std::string(1, char(64 + index)));
    EXPECT_EQ(m.code_in_use[2], "");
}

TEST(ScheduleReader, KeepsEntriesBeyondTheNewCounts) {
    ScheduleModel m;
    read_fixture("twelve_people.SCH", m);
    // Without a second shift from the first file, the check that it survives would prove nothing.
    ASSERT_EQ(m.shift_text[2], "8:00-4p");
    // The loader's clearing step is called by hand here. It empties the names and cell codes of
    // the people, which reading a shorter schedule over them would leave standing; stations and
    // shift texts are not touched.
    model::clear_for_loading(m);
    read_fixture("eight_people.SCH", m);
    EXPECT_EQ(m.person_count, 8);
    EXPECT_EQ(m.shift_count, 1);
    // The shift count is now 1, so this entry lies beyond it but keeps its text.
    EXPECT_EQ(m.shift_text[2], "8:00-4p");
    EXPECT_EQ(m.person_name[9], "");
    EXPECT_EQ(m.cell_code[1][9], "");
    EXPECT_EQ(m.cell_station[1][9], 46);
}

TEST(ScheduleReader, CallsBackAfterThePeopleAndAfterTheShifts) {
    ScheduleModel m;
    std::vector<files::ReadStage> seen;
    // The name serves for reports alone; the bytes are already in memory, so no x.SCH has to
    // exist.
    files::read_schedule(fixture("one_person_one_field_per_line.SCH"), "x.SCH", m,
                         [&](files::ReadStage s) { seen.push_back(s); });
    // Comparing the whole list checks the order and that each stage is announced once.
    EXPECT_EQ(seen, (std::vector<files::ReadStage>{files::ReadStage::people_read, files::ReadStage::shifts_read}));
}

struct FaultCase {
    const char* fixture;
    // The field number is a place in the file's layout, not a running count: 8 stands for a cell
    // code and 9 for a cell station on whichever day, and the words in parentheses tell which one
    // it was.
    const char* report;  // after "<fixture>: "
};

// An end between two people stops the loop quietly and is reported at the shift count, field 4,
// while an end inside a person is reported at the missing text itself, field 3.
TEST(ScheduleReader, ReportsEveryFaultWithFileLineAndField) {
    const std::vector<FaultCase> cases = {
        // Ends too early: the single field after the stopped loop runs past the end.
        {"ends_among_people.SCH", "line 2, field 4 (shift count): input past the end of the file"},
        {"ends_inside_a_person.SCH", "line 2, field 3 (person extra text, person 1): input past the end of the file"},
        {"ends_in_shift_table.SCH", "line 4, field 13 (first evening code): input past the end of the file"},
        {"ends_after_grid.SCH", "line 5, field 13 (first evening code): input past the end of the file"},
        {"ends_among_messages.SCH", "line 7, field 14 (station count): input past the end of the file"},
        {"ends_after_messages.SCH", "line 7, field 12 (last morning code): input past the end of the file"},
        // Faults the model cannot take.
        {"empty_cell_code.SCH", "line 5, field 8 (cell code, person 1, Monday): empty cell code"},
        {"empty_quoted_cell_code.SCH", "line 5, field 8 (cell code, person 1, Monday): empty cell code"},
        {"too_many_people.SCH", "line 1, field 1 (people count): people count 61 is outside 0 to 60"},
        {"negative_people_count.SCH", "line 1, field 1 (people count): people count -1 is outside 0 to 60"},
        {"too_many_shifts.SCH", "line 3, field 4 (shift count): shift count 61 is outside 0 to 60"},
        {"negative_shift_count.SCH", "line 3, field 4 (shift count): shift count -3 is outside 0 to 60"},
        {"too_many_messages.SCH", "line 6, field 10 (message count): message count 12 is outside 0 to 11"},
        {"cell_code_below_at_sign.SCH",
         "line 5, field 8 (cell code, person 1, Monday): cell code \"?\" is outside \"@\" to \"|\""},
        {"cell_code_above_bar.SCH",
         "line 5, field 8 (cell code, person 1, Monday): cell code \"}\" is outside \"@\" to \"|\""},
        {"cell_code_with_trailing_blank.SCH",
         "line 5, field 8 (cell code, person 1, Monday): cell code \"X \" is more than one character"},
        {"cell_code_two_characters.SCH",
         "line 5, field 8 (cell code, person 1, Monday): cell code \"AB\" is more than one character"},
        {"name_over_255_characters.SCH", "line 2, field 2 (name, person 1): text longer than 255 characters"},
        {"people_count_not_a_number.SCH", "line 1, field 1 (people count): \"two\" is not a whole number"},
        {"cell_station_over_16_bits.SCH",
         "line 5, field 9 (cell station, person 1, Monday): 40000 is outside -32768 to 32767"},
        {"cell_station_missing.SCH", "line 5, field 9 (cell station, person 1, Sunday): no number where one is due"},
        {"unterminated_quoted_name.SCH", "line 2, field 2 (name, person 1): quotation mark not closed"},
        {"text_after_closing_quote.SCH", "line 2, field 2 (name, person 1): text after the closing quotation mark"},
        {"shift_hours_over_24.SCH", "line 4, field 7 (shift hours, shift 1 (A)): shift hours 25 are outside 0 to 24"},
        {"negative_shift_hours.SCH", "line 4, field 7 (shift hours, shift 1 (A)): shift hours -8 are outside 0 to 24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        ScheduleModel m;
        // A value in the model before reading makes a partial write visible, as person 1's name is
        // among the first fields read.
        m.person_name[1] = "kept";
        const ScheduleModel before = m;
        try {
            read_fixture(c.fixture, m);
            // A file that loads would otherwise skip the comparison of the report in the handler.
            ADD_FAILURE() << "loaded without error";
        } catch (const files::FileError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.fixture) + ": " + c.report);
        }
        // Callers may rely on this: the schedule they hold survives a failed read, even when the
        // fault comes late in the file.
        EXPECT_EQ(m, before) << "a file that fails leaves the model as it was";
    }
}

TEST(ScheduleFile, ReportsAMissingFileByName) {
    // The names below have no path, so the temporary directory has to be the current one while it
    // exists.
    dptest::TempDir dir;
    try {
        files::read_file_bytes("09-09-99.SCH");
        ADD_FAILURE() << "no error";
    } catch (const files::FileError& e) {
        EXPECT_STREQ(e.what(), "09-09-99.SCH: file not found");
    }
}

TEST(ScheduleFile, RefusesADirectoryAndAnOversizedFile) {
    dptest::TempDir dir;
    std::filesystem::create_directory("MASTER.SCH");
    EXPECT_THROW(files::read_file_bytes("MASTER.SCH"), files::FileError);
    // The limit itself is still allowed: 1048577 bytes are refused here, and 1048576 are read in
    // full below.
    dir.write("BIG.SCH", std::string(files::max_file_size + 1, ' '));
    try {
        files::read_file_bytes("BIG.SCH");
        ADD_FAILURE() << "no error";
    } catch (const files::FileError& e) {
        EXPECT_STREQ(e.what(), "BIG.SCH: file is larger than 1048576 bytes");
    }
    dir.write("FULL.SCH", std::string(files::max_file_size, ' '));
    EXPECT_EQ(files::read_file_bytes("FULL.SCH").size(), files::max_file_size);
}

}  // namespace

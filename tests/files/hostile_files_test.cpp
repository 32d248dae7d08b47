// The real program on hostile schedule files: each is placed as the week
// 09-09-99.SCH beside the sample master, and the program runs headless.
// Whatever the file holds, the program either loads it and runs the pass
// (status 0, nothing on stderr) or ends with exactly one line naming the
// file and status 1; it never dies of a signal and never hangs. The small
// files are fixtures named for their fault; the big ones, random bytes and
// the sample week cut after every field are made here at run time.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "headless.h"

namespace {

const std::string week = "09-09-99.SCH";
const std::string report_start = "dutyplanner-demo: " + week + ": ";

// What a file must lead to: it loads (nullopt), or its report holds this text.
using Outcome = std::optional<std::string>;
const Outcome loads = std::nullopt;

// A directory holding the sample master, for one hostile week.
struct WeekDir {
    WeekDir() { dir.copy(std::string(DP_DATA) + "/MASTER.SCH", "MASTER.SCH"); }
    void place(const std::string& bytes) const { dir.write(week, bytes); }
    std::string path(const std::string& name = week) const { return dir.path() + "/" + name; }
    dptest::TempDir dir;
};

// Runs the program on dir and checks that it kept its promise; when
// `expected` is given, also which way it went.
void expect_loads_or_one_line_report(const WeekDir& dir, const std::string& what,
                                     const std::optional<Outcome>& expected = std::nullopt,
                                     dptest::RunAs as = dptest::RunAs::caller) {
    SCOPED_TRACE(what);
    const dptest::ProcessResult r = dptest::run_process({DP_DEMO_BINARY, "--headless", "-C", dir.dir.path()},
                                                        std::chrono::seconds(60), as);
    ASSERT_FALSE(r.timed_out) << "hangs";
    ASSERT_FALSE(r.signaled()) << "killed by signal " << r.status - 1000 << "; stderr: " << r.err;
    // Standard output, a pipe here, carries the pass's recording and nothing else.
    if (!r.out.empty()) {
        EXPECT_EQ(r.out.rfind("{\"version\": 2,", 0), 0u) << r.out.substr(0, 200);
    }
    EXPECT_EQ(r.out.find("dutyplanner-demo:"), std::string::npos);
    if (r.status == 0) {
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err.rfind(report_start, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    if (!expected) return;
    if (!*expected) {
        EXPECT_EQ(r.status, 0) << "should load; stderr: " << r.err;
    } else {
        EXPECT_NE(r.status, 0) << "should be refused with: " << **expected;
        EXPECT_NE(r.err.find(**expected), std::string::npos) << r.err;
    }
}

// What the fixtures added for these runs must lead to; the older fixtures'
// reports are checked word for word by the reader tests, and here only for
// the promise.
const std::map<std::string, Outcome> fixture_outcomes = {
    {"cr_only_line_ends.SCH", loads},
    {"mixed_line_ends.SCH", loads},
    {"empty_file.SCH", "line 1, field 1 (people count): input past the end of the file"},
    {"only_blanks_and_line_ends.SCH", "field 1 (people count): input past the end of the file"},
    {"end_of_file_mark_first.SCH", "field 1 (people count): input past the end of the file"},
    {"people_count_32767.SCH", "people count 32767 is outside 0 to 60"},
    {"people_count_minus_32768.SCH", "people count -32768 is outside 0 to 60"},
    {"people_count_over_16_bits.SCH", "field 1 (people count): 32768 is outside -32768 to 32767"},
    {"people_count_twenty_digits.SCH", "99999999999999999999 is outside -32768 to 32767"},
    {"people_count_sign_only.SCH", "\"-\" is not a whole number"},
    {"people_count_with_inner_blank.SCH", "\"1 2\" is not a whole number"},
    {"shift_count_32767.SCH", "shift count 32767 is outside 0 to 60"},
    {"message_count_minus_one.SCH", "message count -1 is outside 0 to 11"},
    {"station_count_minus_32768.SCH", loads},
    {"analysis_bounds_at_16_bit_limits.SCH", loads},
    {"shift_hours_not_a_number.SCH", "field 7 (shift hours, shift 1 (A)): \"8h\" is not a whole number"},
    {"shift_text_256_characters.SCH", "field 5 (shift text, shift 1 (A)): text longer than 255 characters"},
    {"person_extra_256_characters_plain.SCH", "field 3 (person extra text, person 1): text longer than 255"},
    {"message_256_characters.SCH", "field 11 (message, message 1): text longer than 255 characters"},
    {"station_name_256_characters_last_field.SCH", "field 15 (station name, station 5): text longer than 255"},
    {"texts_of_255_characters.SCH", loads},
    {"cell_code_nul_byte.SCH", "cell code \"\\x00\" is outside \"@\" to \"|\""},
    {"cell_code_delete_character.SCH", "cell code \"\\x7F\" is outside \"@\" to \"|\""},
    {"cell_code_high_byte.SCH", "cell code \"\\xE9\" is outside \"@\" to \"|\""},
    {"cell_code_utf8_letter.SCH", "cell code \"\\xC3\\xA9\" is more than one character"},
    {"cell_station_16_bit_limits.SCH", loads},
    {"name_with_nul_byte.SCH", loads},
    {"names_of_control_and_high_bytes.SCH", loads},
    {"unterminated_quoted_last_station_name.SCH", "field 15 (station name, station 5): quotation mark not closed"},
    {"unterminated_quoted_message.SCH", "field 11 (message, message 1): text after the closing quotation mark"},
    {"quotation_mark_inside_plain_field.SCH", loads},
    {"lone_quotation_mark_at_end.SCH", loads},
};

TEST(HostileFiles, EveryFixtureLoadsOrEndsWithOneLine) {
    WeekDir dir;
    std::size_t found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DP_FIXTURES)) {
        const std::string name = entry.path().filename().string();
        dir.place(dptest::read_file(entry.path().string()));
        const auto known = fixture_outcomes.find(name);
        if (known != fixture_outcomes.end()) ++found;
        expect_loads_or_one_line_report(dir, name,
                                        known == fixture_outcomes.end() ? std::nullopt : std::optional<Outcome>(known->second));
    }
    EXPECT_EQ(found, fixture_outcomes.size()) << "a fixture named in the table is missing";
}

// A file at every limit of the model: 60 people, 60 shifts, 11 messages,
// every text 255 characters, every cell code from "@" to "|".
std::string file_at_every_limit() {
    auto text = [](char c, int n) { return "\"" + std::string(254, c) + static_cast<char>('0' + n % 10) + "\""; };
    std::string f = "60\n";
    for (int p = 1; p <= 60; ++p) f += text('N', p) + "," + text('e', p) + "\n";
    f += "60\n";
    for (int i = 1; i <= 60; ++i) f += text('S', i) + "," + text('x', i) + "," + std::to_string(i % 25) + "\n";
    const int stations[] = {32, 42, 43, 44, 45, 46};
    for (int p = 1; p <= 60; ++p) {
        for (int d = 1; d <= 7; ++d) {
            const char code = static_cast<char>(64 + (p * 7 + d) % 61);
            f += (code == '"' || code == ',' ? std::string("A") : std::string(1, code)) + "," +
                 std::to_string(stations[(p + d) % 6]) + (d < 7 ? "," : "\n");
        }
    }
    f += "11\n";
    for (int i = 1; i <= 11; ++i) f += text('M', i) + "\n";
    f += "-32768\n32767\n32767\n";
    for (int s = 1; s <= 5; ++s) f += text('T', s) + "\n";
    return f;
}

// Bytes of every value, from a fixed seed.
std::string random_bytes(unsigned seed, std::size_t n) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
    return out;
}

TEST(HostileFiles, BigAndRandomFilesLoadOrEndWithOneLine) {
    const std::string sample = dptest::read_file(std::string(DP_DATA) + "/" + week);
    ASSERT_FALSE(sample.empty());
    const std::string big(100'000, 'N');
    const std::size_t middle_line = sample.find('\n', sample.size() / 2) + 1;
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<Outcome> outcome;  // nullopt: either way
    };
    std::vector<Case> cases = {
        {"quoted name of 100,000 characters", "1\n\"" + big + "\",\"\"\n", Outcome("text longer than 255 characters")},
        {"plain name of 100,000 characters", "1\n" + big + ",x\n", Outcome("text longer than 255 characters")},
        {"unterminated quotation of 100,000 characters", "1\n\"" + big, Outcome("text longer than 255 characters")},
        {"people count of 100,000 digits", std::string(100'000, '7') + "\n",
         Outcome("field 1 (people count): text longer than 255 characters")},
        {"100,000 blanks before the sample's first field", std::string(100'000, ' ') + sample, loads},
        {"100,000 commas", std::string(100'000, ','), Outcome("field 1 (people count): no number where one is due")},
        {"100,000 line ends", std::string(100'000, '\n'), Outcome("field 1 (people count): input past the end")},
        {"the sample with a NUL in every line", [&] {
             std::string s;
             for (char c : sample) s += c == '\n' ? std::string("\0\n", 2) : std::string(1, c);
             return s;
         }(), std::nullopt},
        {"the sample ended by a DOS end-of-file mark at a line in its middle",
         sample.substr(0, middle_line) + "\x1a" + sample.substr(middle_line),
         Outcome("input past the end of the file")},
        {"a file at every limit of the model", file_at_every_limit(), loads},
    };
    for (unsigned seed = 1; seed <= 8; ++seed)
        cases.push_back({"random bytes", random_bytes(seed, 4096), std::nullopt});
    // Random bytes after a valid people count and names: deeper into the reader.
    for (unsigned seed = 1; seed <= 4; ++seed)
        cases.push_back({"the sample's first half, then random bytes",
                         sample.substr(0, sample.size() / 2) + random_bytes(seed, 2048), std::nullopt});
    WeekDir dir;
    for (const auto& c : cases) {
        dir.place(c.bytes);
        expect_loads_or_one_line_report(dir, c.name, c.outcome);
    }
}

TEST(HostileFiles, WhatIsNotARegularFileIsRefusedAtOnce) {
    struct Case {
        const char* name;
        std::function<void(const WeekDir&)> make;
        const char* report;
    };
    const std::vector<Case> cases = {
        {"a directory", [](const WeekDir& d) { std::filesystem::create_directory(d.path()); },
         "is a directory, not a file"},
        {"a FIFO with no writer", [](const WeekDir& d) { ASSERT_EQ(mkfifo(d.path().c_str(), 0600), 0); },
         "is not a regular file"},
        {"a link to a device without end",
         [](const WeekDir& d) { std::filesystem::create_symlink("/dev/zero", d.path()); }, "is not a regular file"},
        {"a link to nothing", [](const WeekDir& d) { std::filesystem::create_symlink(d.path("gone"), d.path()); },
         "file not found"},
        {"a link to itself", [](const WeekDir& d) { std::filesystem::create_symlink(d.path(), d.path()); },
         "cannot open the file (Too many levels of symbolic links)"},
    };
    for (const auto& c : cases) {
        WeekDir dir;
        c.make(dir);
        expect_loads_or_one_line_report(dir, c.name, Outcome(c.report));
    }
}

TEST(HostileFiles, UnreadableFileIsReported) {
    // Root reads a file whatever its permissions: as root, the program runs
    // as "nobody", in a directory that user may enter and read.
    if (dptest::run_process({DP_DEMO_BINARY, "--version"}, std::chrono::seconds(30), dptest::RunAs::unprivileged)
            .status != 0)
        GTEST_SKIP() << "the user nobody cannot run " << DP_DEMO_BINARY << " (a folder on its path is closed to it)";
    WeekDir dir;
    dir.place(dptest::read_file(std::string(DP_DATA) + "/" + week));
    ASSERT_EQ(chmod(dir.dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.path("MASTER.SCH").c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0), 0);
    expect_loads_or_one_line_report(dir, "mode 000", Outcome("cannot open the file (Permission denied)"),
                                    dptest::RunAs::unprivileged);
}

// Where each field of a file ends (one past its last character, before
// its comma or line end), for plain and quoted fields.
std::vector<std::size_t> field_ends(const std::string& bytes) {
    std::vector<std::size_t> ends;
    bool quoted = false;
    bool in_field = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (c == ',' || c == '\r' || c == '\n') {
            if (in_field || c == ',') ends.push_back(i);
            in_field = false;
        } else if (c != ' ' && c != '\t') {
            in_field = true;
            quoted = c == '"' ? true : quoted;
        }
    }
    if (in_field) ends.push_back(bytes.size());
    return ends;
}

// The sample week cut after each of its fields, in a few slices run side by side.
class SampleWeekCut : public ::testing::TestWithParam<int> {};
constexpr int cut_slices = 6;

TEST_P(SampleWeekCut, AfterEveryFieldLoadsOnlyOnceTheStationCountIsRead) {
    const std::string sample = dptest::read_file(std::string(DP_DATA) + "/" + week);
    const std::vector<std::size_t> ends = field_ends(sample);
    ASSERT_GT(ends.size(), 100u);
    // The last six fields are the station count and the five names: a file
    // ending among the names loads, one ending earlier runs past its end.
    const std::size_t station_count_field = ends.size() - 6;
    WeekDir dir;
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < ends.size(); i += cut_slices) {
        dir.place(sample.substr(0, ends[i]));
        expect_loads_or_one_line_report(dir, "cut after field " + std::to_string(i + 1) + " of " +
                                                 std::to_string(ends.size()),
                                        i >= station_count_field ? loads : Outcome("input past the end of the file"));
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, SampleWeekCut, ::testing::Range(0, cut_slices));

}  // namespace

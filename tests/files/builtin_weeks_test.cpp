// The weeks built into the program: the same bytes as the files in data/,
// found by the loader's two questions (how many files match, what one
// holds), and a whole pass from them the same as a pass from data/.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "files/builtin_weeks.h"
#include "files/file_error.h"
#include "files/week_source.h"
#include "headless.h"

namespace {

using files::WeekSource;

// Sets the loader's source for one test, and puts the default back.
class SourceGuard {
public:
    explicit SourceGuard(WeekSource source) { files::set_week_source(source); }
    ~SourceGuard() { files::set_week_source(WeekSource::current_directory); }
    SourceGuard(const SourceGuard&) = delete;
    SourceGuard& operator=(const SourceGuard&) = delete;
};

TEST(BuiltinWeeks, HoldTheSampleFilesByteForByte) {
    std::vector<std::string> names;
    for (const auto& week : files::builtin_weeks()) {
        names.emplace_back(week.name);
        EXPECT_EQ(week.bytes, dptest::read_file(std::string(DP_DATA) + "/" + std::string(week.name))) << week.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"09-09-99.SCH", "MASTER.SCH"}));
}

TEST(BuiltinWeeks, AnswerTheLoadersQuestionsAsADirectoryWould) {
    dptest::TempDir empty;  // the current directory holds nothing: the built-in weeks answer
    SourceGuard built_in(WeekSource::built_in);
    const std::vector<std::pair<std::string, int>> counts = {
        {"09-09-99.*", 1}, {"MASTER.*", 1}, {"MASTER.SCH", 1}, {"*.SCH", 2},
        {"09-09-98.*", 0}, {"master.*", 0}, {"", 0},
    };
    for (const auto& [pattern, n] : counts) EXPECT_EQ(files::count_weeks(pattern), n) << pattern;

    EXPECT_EQ(files::week_bytes("MASTER.SCH"), dptest::read_file(std::string(DP_DATA) + "/MASTER.SCH"));
    for (const std::string missing : {"09-09-98.SCH", "MASTER.TXT", "master.sch", ""}) {
        try {
            files::week_bytes(missing);
            ADD_FAILURE() << "no error for '" << missing << "'";
        } catch (const files::FileError& e) {
            EXPECT_EQ(std::string(e.what()), missing + ": file not found");
        }
    }
}

// Every frame of a whole pass, with its tick.
std::vector<std::pair<std::int64_t, std::uint64_t>> whole_pass() {
    dptest::HeadlessDemo h;
    std::vector<std::pair<std::int64_t, std::uint64_t>> seen;
    h.backend.add_observer(
        [&seen](const console::Screen& s, std::int64_t t) { seen.emplace_back(t, dptest::frame_hash(s)); });
    h.key(0, " ");
    h.run(stage::Scene::startup);
    return seen;
}

TEST(BuiltinWeeks, GiveTheSamePassAsTheFilesInData) {
    std::vector<std::pair<std::int64_t, std::uint64_t>> from_files;
    {
        dptest::TempDir dir;
        dir.copy(std::string(DP_DATA) + "/09-09-99.SCH", "09-09-99.SCH");
        dir.copy(std::string(DP_DATA) + "/MASTER.SCH", "MASTER.SCH");
        from_files = whole_pass();
    }
    dptest::TempDir empty;
    SourceGuard built_in(WeekSource::built_in);
    const auto from_built_in = whole_pass();
    ASSERT_GT(from_files.size(), 1000u);
    EXPECT_EQ(from_built_in, from_files);
}

}  // namespace

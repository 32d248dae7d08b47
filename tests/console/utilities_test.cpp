// Rectangles, file count, numeric value and the code page table.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "console/core/console_error.h"
#include "console/core/cp437.h"
#include "console/core/file_count.h"
#include "console/core/number_format.h"
#include "console/core/regions.h"
#include "headless.h"

namespace {

using console::Rect;

// Both corners belong to the rectangle, given as top row, left column, bottom row, right column:
// rows 10 to 17 and columns 1 to 79 make 8 * 79 = 632, and equal corners make 1.
TEST(Regions, AreaOfRectangles) {
    EXPECT_EQ(console::area(Rect{10, 1, 17, 79}), 632);
    EXPECT_EQ(console::area(Rect{5, 5, 5, 5}), 1);
    EXPECT_EQ(console::area(Rect{1, 1, 25, 80}), 2000);
}

TEST(Regions, SaveDrawRestoreGivesBackTheBandExceptColumn80) {
    console::Screen s;
    s.function_key_line_off();
    // Rows get different letters, B to Z, so a row restored to the wrong place would show. Text
    // stops at column 79, the band's right edge.
    for (int r = 1; r <= 25; ++r) {
        s.set_color(r % 16, r % 8);
        s.locate(r, 1);
        s.print(std::string(79, static_cast<char>('A' + r % 26)));
    }
    const Rect band{10, 1, 17, 79};
    console::Screen before = s;
    // One word per cell, 632 in all, plus a spare; the band's last cell therefore lands at index
    // 631.
    std::vector<std::uint16_t> buffer(static_cast<std::size_t>(console::area(band)) + 1);
    s.locate(3, 4);
    s.set_color(2, 5);
    console::save_rect(s, band, buffer);
    EXPECT_EQ(buffer[0], console::cell_word(before.cell(10, 1)));
    EXPECT_EQ(buffer[631], console::cell_word(before.cell(17, 79)));

    s.set_color(30, 4);
    // Overdraws one row above and below the band and column 80 as well, so that the restore has
    // something outside the band it must leave alone.
    for (int r = 9; r <= 18; ++r) {
        s.locate(r, 1);
        s.print(std::string(80, static_cast<char>(219)));
    }
    // Drawing moved the cursor and changed the colours; they are set to known values again so that
    // the checks at the end measure the restore alone.
    s.locate(3, 4);
    s.set_color(2, 5);
    console::restore_rect(s, band, buffer);
    for (int r = 10; r <= 17; ++r) {
        for (int c = 1; c <= 79; ++c) ASSERT_EQ(s.cell(r, c), before.cell(r, c)) << r << "," << c;
        EXPECT_EQ(s.read_char(r, 80), 219);  // outside the band
    }
    EXPECT_EQ(s.cursor_row(), 3);  // cursor and colours untouched
    EXPECT_EQ(s.cursor_col(), 4);
    EXPECT_EQ(s.fg(), 2);
    EXPECT_EQ(s.bg(), 5);
}

// The three calls fail for different reasons: 10 words cannot hold 632 cells, row 26 is below the
// screen, and a right column of 4 lies before the left column of 5. The 4000 words exceed the 7 *
// 80 = 560 cells of the second rectangle, so its size is not what throws.
TEST(Regions, ShortBufferOrRectangleOffScreenIsAnError) {
    console::Screen s;
    std::vector<std::uint16_t> small(10);
    EXPECT_THROW(console::save_rect(s, Rect{10, 1, 17, 79}, small), console::ConsoleError);
    std::vector<std::uint16_t> big(4000);
    EXPECT_THROW(console::save_rect(s, Rect{20, 1, 26, 80}, big), console::ConsoleError);
    EXPECT_THROW(console::restore_rect(s, Rect{1, 5, 1, 4}, big), console::ConsoleError);
}

// A star may match nothing, so "MASTER." passes, but the dot itself must be there, so "MASTER"
// does not. Case counts, and the whole name must be used up: "aXbY" fails for want of the final c.
TEST(FileCount, WildcardMatching) {
    struct Case { const char* pattern; const char* name; bool match; };
    const Case cases[] = {
        {"MASTER.*", "MASTER.SCH", true}, {"MASTER.*", "MASTER.", true},
        {"MASTER.*", "MASTER", false},    {"MASTER.*", "master.SCH", false},
        {"?9-0?-99.SCH", "09-09-99.SCH", true}, {"*", "anything", true},
        {"a*b*c", "aXbYc", true},         {"a*b*c", "aXbY", false},
    };
    for (const auto& c : cases) EXPECT_EQ(console::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileCount, CountsFilesNotDirectoriesAndZeroOnEveryError) {
    dptest::TempDir dir;
    dir.write("MASTER.SCH", "x");
    dir.write("MASTER.BAK", "x");
    dir.write("09-09-99.SCH", "x");
    // Matches the pattern by name yet must not be counted. The path is relative, so the test
    // relies on the temporary directory being the working directory, as does the first count
    // below.
    std::filesystem::create_directory("MASTER.DIR");
    EXPECT_EQ(console::file_count("MASTER.*"), 2);
    EXPECT_EQ(console::file_count(dir.path() + "/MASTER.*"), 2);
    EXPECT_EQ(console::file_count("09-09-99.*"), 1);
    EXPECT_EQ(console::file_count("10-10-99.*"), 0);
    EXPECT_EQ(console::file_count(""), 0);
    EXPECT_EQ(console::file_count("no-such-dir/MASTER.*"), 0);
    EXPECT_EQ(console::file_count(std::string(60, 'a') + "/*.SCH"), 0);  // over 64 characters
}

// Reading stops at the first character that cannot continue the number, and an exponent is not
// read, so "1e5" is 1. Halves round away from zero (2.5 to 3, -3.5 to -4), and a rounded value too
// large is held at 32767.
TEST(NumericValue, LeadingNumberOfAText) {
    struct Case { const char* text; double value; int rounded; };
    const Case cases[] = {
        {"1", 1, 1}, {"  42abc", 42, 42}, {"-3.5", -3.5, -4}, {"2.5", 2.5, 3},
        {"abc", 0, 0}, {"", 0, 0}, {".5", 0.5, 1}, {"+7", 7, 7}, {"1e5", 1, 1}, {"99999999", 99999999, 32767},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(console::numeric_value(c.text), c.value) << c.text;
        EXPECT_EQ(console::rounded_value(c.text), c.rounded) << c.text;
    }
}

TEST(CodePage437, GlyphsOfTheCharactersTheScreensUse) {
    struct Case { int code; char32_t cp; };
    const Case cases[] = {
        {17, 0x25C4}, {26, 0x2192}, {27, 0x2190}, {65, 'A'}, {176, 0x2591}, {186, 0x2551},
        {187, 0x2557}, {188, 0x255D}, {200, 0x255A}, {201, 0x2554}, {205, 0x2550},
        {219, 0x2588}, {220, 0x2584}, {221, 0x258C}, {222, 0x2590}, {223, 0x2580}, {255, 0x00A0},
    };
    for (const auto& c : cases) EXPECT_EQ(console::cp437_to_unicode(static_cast<std::uint8_t>(c.code)), c.cp) << c.code;
    std::string utf8;
    // Three bytes carry 4, 6 and 6 bits: 0x2554 splits into 2, 0x15 and 0x14, which give E2, 95
    // and 94.
    console::append_utf8(utf8, 0x2554);
    EXPECT_EQ(utf8, "\xE2\x95\x94");
}

}  // namespace

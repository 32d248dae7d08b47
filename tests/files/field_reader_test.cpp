// The field reader: how blanks, quotation marks, commas and the three kinds
// of line end divide a buffer into fields, and every field it refuses.
#include "files/field_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using files::FieldError;
using files::FieldReader;

// One buffer and the fields it must give. Too short a list fails as well, since the reader must be
// at its end afterwards.
struct TextCase {
    const char* name;
    std::string input;
    std::vector<std::string> fields;  // read in turn; the reader is then at its end
};

TEST(FieldReader, SplitsBuffersIntoTextFields) {
    // Blanks before a field are dropped first, which is why a field of blanks alone is empty,
    // while blanks after plain text are kept. An empty line between fields counts as a field, but
    // blank lines after the last one don't: "a\n\nb" gives three fields, "a\n\n  \r\n" gives one.
    const std::vector<TextCase> cases = {
        {"blanks before a field are skipped", "   abc,  def", {"abc", "def"}},
        {"blanks before a comma or line end belong to a plain field", "abc   ,def  \n", {"abc   ", "def  "}},
        {"a shift text padded to 7 characters", "7:00   ,opening,8", {"7:00   ", "opening", "8"}},
        {"blanks before CR LF, before CR, and at the end", "a \r\nb\t\rc  ", {"a ", "b\t", "c  "}},
        {"a field of blanks alone is empty", "a,   ,b\n   \nc", {"a", "", "b", "", "c"}},
        {"quoted field keeps commas", "\"Doe, Jane\",x", {"Doe, Jane", "x"}},
        {"quoted field keeps its blanks", "\"  off  \"\n\"\"\n", {"  off  ", ""}},
        {"blanks after a closing mark", "\"a\"   ,\"b\"  \r\nc", {"a", "b", "c"}},
        {"CR, LF and CR LF each end one field", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"two commas hold an empty field", "a,,b", {"a", "", "b"}},
        {"an empty line is an empty field", "a\n\nb", {"a", "", "b"}},
        {"a quoted field may span lines", "\"a\r\nb\",c", {"a\r\nb", "c"}},
        {"a quotation mark inside a plain field is text", "ab\"c,d", {"ab\"c", "d"}},
        {"trailing blank lines are the end", "a\n\n  \r\n", {"a"}},
        {"Ctrl-Z ends the data", "a,b\x1a,c,d", {"a", "b"}},
        {"nothing at all", "", {}},
        {"255 characters fit", std::string(255, 'x'), {std::string(255, 'x')}},
        {"255 characters fit with their blanks", std::string(250, 'x') + "     ,y",
         {std::string(250, 'x') + "     ", "y"}},
        {"255 quoted characters fit", "\"" + std::string(255, 'x') + "\"", {std::string(255, 'x')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldReader in(c.input);
        for (const auto& expected : c.fields) {
            // Stops before read_text() would throw for want of input, so that the failure is
            // reported under the case's name.
            ASSERT_FALSE(in.at_end());
            EXPECT_EQ(in.read_text(), expected);
        }
        EXPECT_TRUE(in.at_end());
    }
}

TEST(FieldReader, CountsLinesOfEveryKindOfLineEnd) {
    FieldReader in("a\rb\nc\r\nd\n\n\"e\nf\",g");
    std::vector<int> lines;
    while (!in.at_end()) {
        in.read_text();
        lines.push_back(in.line());
    }
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// Both ends of the 16-bit range are accepted, as are a plus sign, leading zeros read as decimal,
// and a number in quotation marks.
TEST(FieldReader, ReadsSixteenBitIntegers) {
    FieldReader in("0, -32768 ,32767,+5,007\n\"12\"");
    EXPECT_EQ(in.read_integer(), 0);
    EXPECT_EQ(in.read_integer(), -32768);
    EXPECT_EQ(in.read_integer(), 32767);
    EXPECT_EQ(in.read_integer(), 5);
    EXPECT_EQ(in.read_integer(), 7);
    EXPECT_EQ(in.read_integer(), 12);
    EXPECT_TRUE(in.at_end());
}

// A number is read from the start of its field, so the blanks after its
// digits, which a text field keeps, change nothing; nor do they count
// towards the length of a text.
TEST(FieldReader, ReadsIntegersFollowedByBlanks) {
    // The 7 and its 300 blanks make 301 characters, which read_text() would refuse as longer than
    // 255. A tab counts as a blank too.
    const std::string input = "8   ,-5 \t\r\n42  \n7" + std::string(300, ' ') + "\n+3  ";
    FieldReader in(input);
    EXPECT_EQ(in.read_integer(), 8);
    EXPECT_EQ(in.read_integer(), -5);
    EXPECT_EQ(in.read_integer(), 42);
    EXPECT_EQ(in.read_integer(), 7);
    EXPECT_EQ(in.read_integer(), 3);
    EXPECT_TRUE(in.at_end());
}

// A faulty input: after fields_before good text fields, one more read must fail with this problem
// and line.
struct FaultCase {
    const char* name;
    std::string input;
    bool integer;  // read the last field as an integer
    int fields_before;
    std::string problem;
    int line;
};

TEST(FieldReader, RefusesFieldsItCannotRead) {
    const std::vector<FaultCase> cases = {
        {"read past the end", "a,b\n\n", false, 2, "input past the end of the file", 1},
        {"past the end after several lines", "a\nb\r\nc\n\n", false, 3, "input past the end of the file", 3},
        {"past the end of an empty buffer", "", false, 0, "input past the end of the file", 1},
        {"quotation mark not closed", "x\n\"abc,\ndef", false, 1, "quotation mark not closed", 2},
        {"text after the closing mark", "\"Doe\" Jane", false, 0, "text after the closing quotation mark", 1},
        {"plain text over 255", std::string(256, 'x'), false, 0, "text longer than 255 characters", 1},
        {"plain text over 255 with its blanks", std::string(250, 'x') + std::string(6, ' ') + ",y", false, 0,
         "text longer than 255 characters", 1},
        {"quoted text over 255", "\"" + std::string(256, 'x') + "\"", false, 0, "text longer than 255 characters", 1},
        {"above 16 bits", "32768", true, 0, "32768 is outside -32768 to 32767", 1},
        {"below 16 bits", "-32769", true, 0, "-32769 is outside -32768 to 32767", 1},
        {"far above 16 bits", "99999999999999999999", true, 0, "99999999999999999999 is outside -32768 to 32767",
         1},
        {"letters", "1\n12a", true, 1, "\"12a\" is not a whole number", 2},
        {"letters after blanks", "12  a,", true, 0, "\"12  a\" is not a whole number", 1},
        {"blanks alone", "   ,", true, 0, "no number where one is due", 1},
        {"a sign alone", "-", true, 0, "\"-\" is not a whole number", 1},
        {"a decimal point", "8.5", true, 0, "\"8.5\" is not a whole number", 1},
        {"an empty field", ",", true, 0, "no number where one is due", 1},
        {"control characters shown safely", "\"1\n2\"", true, 0, "\"1\\x0A2\" is not a whole number", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldReader in(c.input);
        for (int i = 0; i < c.fields_before; ++i) in.read_text();
        try {
            if (c.integer)
                in.read_integer();
            else
                in.read_text();
            // Reached when the read succeeded. ADD_FAILURE() doesn't leave the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const FieldError& e) {
            EXPECT_EQ(e.problem(), c.problem);
            EXPECT_EQ(e.line(), c.line);
        }
    }
}

// The backslash is itself escaped, as \x5C, so an escape in the result can't be confused with text
// that looks like one. A text cut to 24 characters gets three dots on top, 27 in all.
TEST(FieldReader, PrintableCutsAndEscapes) {
    EXPECT_EQ(files::printable("abc"), "abc");
    EXPECT_EQ(files::printable("a\\b\x01"), "a\\x5Cb\\x01");
    EXPECT_EQ(files::printable(std::string(30, 'x'), 24), std::string(24, 'x') + "...");
}

}  // namespace

// The asciicast writer: JSON escaping of arbitrary bytes, and the file it
// writes.
#include "console/asciicast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"

namespace {

TEST(Asciicast, JsonStringEscapesWhatJsonRequires) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "\"plain\""},
        {"\x1b[0m", "\"\\u001b[0m\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\0x", 2), "\"\\u0000x\""},
        {"\x7f", "\"\\u007f\""},
        {"\xe2\x95\x94\xe2\x96\x88", "\"\xe2\x95\x94\xe2\x96\x88\""},  // box glyphs stay UTF-8
        {"\xf0\x9f\x99\x82", "\"\xf0\x9f\x99\x82\""},                  // four bytes
        {"\xff", "\"\\ufffd\""},                                       // never valid
        {"\xe2\x95", "\"\\ufffd\\ufffd\""},                            // cut short
        {"\xc0\xaf", "\"\\ufffd\\ufffd\""},                            // overlong
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},                 // a surrogate
    };
    for (const auto& [bytes, json] : cases) EXPECT_EQ(console::json_string(bytes), json);
}

TEST(Asciicast, WritesHeaderAndEventsInOrder) {
    dptest::TempDir dir;
    {
        console::AsciicastWriter w(dir.path() + "/a.cast");
        w.output(0.5, "x");
        w.output(0.25, "y");  // never before the previous event
        w.output(1.0000004, "z");
        w.close();
    }
    EXPECT_EQ(dptest::read_file(dir.path() + "/a.cast"),
              "{\"version\": 2, \"width\": 80, \"height\": 25, \"env\": {\"TERM\": \"xterm-256color\"}}\n"
              "[0.500000, \"o\", \"x\"]\n"
              "[0.500000, \"o\", \"y\"]\n"
              "[1.000000, \"o\", \"z\"]\n");
}

TEST(Asciicast, UnwritableFileIsReported) {
    EXPECT_THROW(console::AsciicastWriter("/nonexistent/dir/a.cast"), std::runtime_error);
    console::AsciicastWriter full("/dev/full");
    EXPECT_THROW(full.output(0, "x"), std::runtime_error);
}

}  // namespace

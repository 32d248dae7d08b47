// The asciicast writer: JSON escaping of arbitrary bytes, and the file it
// writes.
#include "console/terminal/asciicast.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include "cast_reader.h"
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

// Options of a writer whose header is the same in every run.
console::RecordingOptions fixed_header(bool flush_each_event = true) {
    console::RecordingOptions o;
    o.timestamp = 1766534400;
    o.flush_each_event = flush_each_event;
    return o;
}

const std::string header =
    "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1766534400, "
    "\"title\": \"DUTYPLANNER demonstration\", \"env\": {\"TERM\": \"xterm-256color\"}}\n";

TEST(Asciicast, WritesHeaderAndEventsInOrder) {
    dptest::TempDir dir;
    {
        console::AsciicastWriter w(dir.path() + "/a.cast", fixed_header());
        w.output(0.5, "x");
        w.output(0.25, "y");  // never before the previous event
        w.output(1.0000004, "z");
        w.output(std::nan(""), "n");  // a clock gone wrong keeps the last time
        w.output(1e300, "far");       // ... and one far off is held within what the line can say
        w.close();
    }
    EXPECT_EQ(dptest::read_file(dir.path() + "/a.cast"), header +
                                                             "[0.500000, \"o\", \"x\"]\n"
                                                             "[0.500000, \"o\", \"y\"]\n"
                                                             "[1.000000, \"o\", \"z\"]\n"
                                                             "[1.000000, \"o\", \"n\"]\n"
                                                             "[9000000000000.000000, \"o\", \"far\"]\n");
    const auto cast = dptest::read_cast(dptest::read_file(dir.path() + "/a.cast"));
    EXPECT_EQ(cast.error, "");
}

TEST(Asciicast, TheHeaderNamesTheTerminalTypeInUse) {
    const std::string before = "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1766534400, "
                               "\"title\": \"DUTYPLANNER demonstration\", \"env\": {";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"xterm-kitty", "\"TERM\": \"xterm-kitty\""},
        {"linux", "\"TERM\": \"linux\""},
        {"", ""},  // no TERM: none named
        {"a\"b\\c\n\x1b", "\"TERM\": \"a\\\"b\\\\c\\n\\u001b\""},
    };
    dptest::TempDir dir;
    int n = 0;
    for (const auto& [term, env] : cases) {
        const std::string path = dir.path() + "/" + std::to_string(n++) + ".cast";
        console::RecordingOptions o = fixed_header();
        o.term = term;
        console::AsciicastWriter(path, o).close();
        EXPECT_EQ(dptest::read_file(path), before + env + "}}\n") << term;
        EXPECT_EQ(dptest::read_cast(dptest::read_file(path)).error, "") << term;
    }
}

TEST(Asciicast, RealTimeWritesEachEventAtOnceHeadlessBuffersThemUntilTheEnd) {
    dptest::TempDir dir;
    const std::string live = dir.path() + "/live.cast";
    const std::string buffered = dir.path() + "/buffered.cast";
    console::AsciicastWriter a(live, fixed_header(true));
    {
        console::AsciicastWriter b(buffered, fixed_header(false));
        a.output(0.1, "x");
        b.output(0.1, "x");
        EXPECT_EQ(dptest::read_file(live), header + "[0.100000, \"o\", \"x\"]\n");
        EXPECT_EQ(dptest::read_file(buffered), header);
        // A buffer of whole lines is written once it is large, never a
        // part of a line.
        const std::string frame(1000, 'f');
        for (int i = 0; i < 200; ++i) b.output(0.2, frame);
        const std::string partial = dptest::read_file(buffered);
        EXPECT_GT(partial.size(), header.size());
        EXPECT_EQ(partial.back(), '\n');
    }  // the destructor writes out the rest: an error or a signal unwinds through it
    const auto cast = dptest::read_cast(dptest::read_file(buffered));
    EXPECT_EQ(cast.error, "");
    EXPECT_EQ(cast.events.size(), 201u);
}

TEST(Asciicast, OnlyANewNameOrWithOverwriteARegularFileIsWritten) {
    dptest::TempDir dir;
    dir.write("old.cast", "an earlier recording\n");
    ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir.path() + "/dir").c_str(), 0700), 0);
    struct Case {
        std::string path;
        bool overwrite;
        std::string error;  // "" when it is written
    };
    const std::string exists = "the file exists (give --overwrite to replace it)";
    const std::vector<Case> cases = {
        {dir.path() + "/new.cast", false, ""},
        {dir.path() + "/old.cast", false, exists},
        {dir.path() + "/old.cast", true, ""},
        {dir.path() + "/fifo", false, "not a regular file"},  // no reader: must not wait for one
        {dir.path() + "/fifo", true, "not a regular file"},
        {dir.path() + "/dir", true, "not a regular file"},
        {"/dev/null", true, "not a regular file"},
        {"/dev/full", true, "not a regular file"},
        {dir.path() + "/missing/a.cast", false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        console::RecordingOptions o = fixed_header();
        o.overwrite = c.overwrite;
        std::string error;
        try {
            console::AsciicastWriter w(c.path, o);
            w.close();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        if (c.error.empty()) {
            EXPECT_EQ(error, "") << c.path;
            EXPECT_EQ(dptest::read_file(c.path), header) << c.path;
        } else {
            EXPECT_EQ(error, "cannot write recording " + c.path + ": " + c.error) << c.path << c.overwrite;
        }
    }
    EXPECT_EQ(dptest::read_file(dir.path() + "/old.cast"), header);  // replaced once, with --overwrite
}

// In a child whose files may grow to `limit` bytes, writes events of
// `size` bytes until the writer reports the failure; the child's status
// says whether it did (0) and its message was right.
int write_until_full(const std::string& path, std::size_t limit, bool flush_each_event, std::size_t size) {
    const pid_t pid = fork();
    if (pid == 0) {
        rlimit rl{limit, limit};
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(3);
        try {
            console::ScreenRecorder r(path, console::RenderOptions{}, fixed_header(flush_each_event));
            console::Screen s;
            for (int i = 0; i < 100000; ++i) {
                s.put_cell(1 + i % 25, 1 + i % 80, console::Cell{static_cast<std::uint8_t>('a' + i % 26), 7});
                if (i % 7 == 0) s.put_cell(5, 5, console::Cell{205, 0x1E});  // some UTF-8 too
                r.frame(s, i * 0.01);
                if (size > 1) r.frame(s, i * 0.01);
            }
            r.close();
        } catch (const std::runtime_error& e) {
            _exit(std::string(e.what()) == "cannot write recording " + path + ": File too large" ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(Asciicast, AFailedWriteLeavesTheRecordingEndingAtItsLastCompleteEvent) {
    // A file-size limit stands for a full disk: the write that crosses it
    // is cut short. Limits that fall inside the header, inside an event and
    // across a buffer of many events.
    struct Case {
        std::size_t limit;
        bool flush_each_event;
    };
    const std::vector<Case> cases = {{100, true}, {3001, true}, {40 * 1024, true}, {40 * 1024 + 17, false},
                                     {200 * 1024, false}};
    dptest::TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.path() + "/full-" + std::to_string(c.limit) + ".cast";
        ASSERT_EQ(write_until_full(path, c.limit, c.flush_each_event, 1), 0) << c.limit;
        const std::string text = dptest::read_file(path);
        EXPECT_LE(text.size(), c.limit);
        if (text.empty()) continue;  // the header itself did not fit: nothing is left
        const auto cast = dptest::read_cast(text);
        EXPECT_EQ(cast.error, "") << c.limit;
        if (c.limit > 4000) {
            EXPECT_GT(cast.events.size(), 10u) << c.limit;
        }
    }
}

TEST(Asciicast, EveryRecordingEndsWithTheTerminalsDefaults) {
    // Closed, or given up by an error or a signal unwinding through it: the
    // last event resets the colours, shows the cursor in its default shape
    // and leaves it on the bottom row.
    const std::string end = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[25H";
    EXPECT_EQ(console::recording_end_bytes(true), end);
    EXPECT_EQ(console::recording_end_bytes(false), "\x1b[0m\x1b[?25h\x1b[25H");
    dptest::TempDir dir;
    for (const bool closed : {true, false}) {
        const std::string path = dir.path() + (closed ? "/closed.cast" : "/dropped.cast");
        {
            console::ScreenRecorder r(path, console::RenderOptions{}, fixed_header(false));
            console::Screen s;
            s.set_color(0, 3);
            s.locate(21, 58, 1, 6, 8);
            r.frame(s, 2.5);
            if (closed) r.close();
        }
        const auto cast = dptest::read_cast(dptest::read_file(path));
        ASSERT_EQ(cast.error, "");
        ASSERT_EQ(cast.events.size(), 2u);
        EXPECT_EQ(cast.events.back().data, end) << path;
        EXPECT_EQ(cast.events.back().time, 2.5) << path;
    }
}

TEST(Asciicast, TheEndIsStampedWhenTheProgramEnds) {
    // A wait after the last frame (a key at the prompt) stays in the
    // recording; an end given before the last frame keeps the frame's time.
    const std::vector<std::pair<double, double>> cases = {{9.75, 9.75}, {2.5, 2.5}, {1.0, 2.5}};
    dptest::TempDir dir;
    for (const bool closed : {true, false})
        for (const auto& [end_at, stamped] : cases) {
            const std::string path = dir.path() + "/end.cast";
            std::remove(path.c_str());
            {
                console::ScreenRecorder r(path, console::RenderOptions{}, fixed_header(false));
                r.frame(console::Screen{}, 2.5);
                r.end_at(end_at);
                if (closed) r.close();
            }
            const auto cast = dptest::read_cast(dptest::read_file(path));
            ASSERT_EQ(cast.events.size(), 2u);
            EXPECT_EQ(cast.events.back().time, stamped) << end_at << (closed ? " closed" : " dropped");
        }
}

}  // namespace

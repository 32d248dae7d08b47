// A headless pass recorded and read back: a valid asciicast v2 file whose
// timestamps follow the ticks, whose bytes replayed into libvterm give the
// pass's final screen, and whose frames do not depend on the speed.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "console/cp437.h"
#include "headless.h"
#include "sample_data.h"
#include "vterm_emulator.h"

namespace {

struct Event {
    double time;
    std::string data;
};

struct Cast {
    std::string header;
    std::vector<Event> events;
    std::string error;  // first problem met while reading, "" when valid
};

// Reads a JSON string literal at s[i] (the opening quote) into bytes.
bool read_json_string(const std::string& s, std::size_t& i, std::string& out) {
    if (i >= s.size() || s[i] != '"') return false;
    for (++i; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20) return false;  // raw controls are not JSON
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                if (i + 4 >= s.size()) return false;
                const auto cp = static_cast<char32_t>(std::stoul(s.substr(i + 1, 4), nullptr, 16));
                if (cp >= 0xD800 && cp <= 0xDFFF) return false;  // the recorder never needs surrogates
                console::append_utf8(out, cp);
                i += 4;
                break;
            }
            default: return false;
        }
    }
    return false;
}

// Parses a recording: one header object, then `[time, "o", data]` lines.
Cast read_cast(const std::string& text) {
    Cast cast;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, cast.header) || cast.header.empty() || cast.header.front() != '{' || cast.header.back() != '}') {
        cast.error = "no header line";
        return cast;
    }
    while (std::getline(in, line)) {
        Event e{};
        std::size_t used = 0;
        if (line.size() < 2 || line[0] != '[') {
            cast.error = "not an event: " + line.substr(0, 40);
            return cast;
        }
        e.time = std::stod(line.substr(1), &used);
        std::size_t i = 1 + used;
        const std::string kind = ", \"o\", ";
        if (line.compare(i, kind.size(), kind) != 0) {
            cast.error = "not an output event: " + line.substr(0, 40);
            return cast;
        }
        i += kind.size();
        if (!read_json_string(line, i, e.data) || line.substr(i) != "]") {
            cast.error = "bad data string: " + line.substr(0, 40);
            return cast;
        }
        cast.events.push_back(std::move(e));
    }
    return cast;
}

// Records a headless pass in the current directory with the default key
// script at `speed`.
Cast record_pass(const dptest::TempDir& dir, const std::string& speed) {
    const std::string path = dir.path() + "/pass-" + speed + ".cast";
    const auto parsed = app::parse_options({"--headless", "--speed", speed, "--record", path});
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(app::run_program(parsed.options), 0);
    return read_cast(dptest::read_file(path));
}

TEST(RecordingVterm, HeadlessPassReadsBackAndReplaysToTheFinalScreen) {
    dptest::TempDir dir;
    dptest::copy_sample_weeks(dir.path());
    const Cast cast = record_pass(dir, "1");
    ASSERT_EQ(cast.error, "");
    EXPECT_NE(cast.header.find("\"version\": 2"), std::string::npos);
    EXPECT_NE(cast.header.find("\"width\": 80"), std::string::npos);
    EXPECT_NE(cast.header.find("\"height\": 25"), std::string::npos);
    ASSERT_FALSE(cast.events.empty());

    // The same pass on a headless demo, watched frame by frame.
    dptest::HeadlessDemo demo;
    demo.key(0, " ");
    std::set<std::int64_t> present_ticks;
    demo.backend.add_observer([&](const console::Screen&, std::int64_t tick) { present_ticks.insert(tick); });
    demo.run(stage::Scene::startup);

    double last = 0;
    for (const auto& e : cast.events) {
        EXPECT_GE(e.time, last);
        last = e.time;
        const double ticks = e.time * 18.2;
        const auto tick = static_cast<std::int64_t>(std::llround(ticks));
        EXPECT_NEAR(ticks, static_cast<double>(tick), 1e-3);
        EXPECT_TRUE(present_ticks.count(tick)) << "no frame was presented at tick " << tick;
    }

    dptest::Emulator em;
    for (const auto& e : cast.events) em.feed(e.data);
    EXPECT_EQ(dptest::first_difference(em, demo.screen(), {console::ColorMode::truecolor, console::GlyphMode::utf8, true}),
              "")
        << dptest::screen_text(demo.screen());
}

TEST(RecordingVterm, SpeedChangesOnlyTheTimes) {
    dptest::TempDir dir;
    dptest::copy_sample_weeks(dir.path());
    const Cast slow = record_pass(dir, "1");
    const Cast fast = record_pass(dir, "10");
    ASSERT_EQ(slow.error, "");
    ASSERT_EQ(fast.error, "");
    ASSERT_EQ(slow.events.size(), fast.events.size());
    for (std::size_t i = 0; i < slow.events.size(); ++i) {
        EXPECT_EQ(slow.events[i].data, fast.events[i].data) << "frame " << i;
        EXPECT_NEAR(slow.events[i].time, fast.events[i].time * 10, 2e-5) << "frame " << i;
    }
}

}  // namespace

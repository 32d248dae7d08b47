// A headless pass recorded and read back: a valid asciicast v2 file whose
// timestamps follow the ticks, whose bytes replayed into libvterm give the
// pass's final screen, and whose frames do not depend on the speed.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "cast_reader.h"
#include "headless.h"
#include "sample_data.h"
#include "vterm_emulator.h"

namespace {

using dptest::Cast;

// Records a headless pass in the current directory with the default key
// script at `speed`.
Cast record_pass(const dptest::TempDir& dir, const std::string& speed) {
    const std::string path = dir.path() + "/pass-" + speed + ".cast";
    const auto parsed = app::parse_options({"--headless", "--speed", speed, "--record", path});
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(app::run_program(parsed.options), 0);
    return dptest::read_cast(dptest::read_file(path));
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

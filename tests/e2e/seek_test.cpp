// A seek, as the page's player makes it: a presentation run ahead to a tick
// of the pass shows, from there on, exactly the frames of a whole pass, at
// the same ticks; and the outline of a pass puts each chapter where a whole
// pass shows it begin. On the headless backend's virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/pass_outline.h"
#include "app/presentation.h"
#include "console/core/headless_backend.h"
#include "files/week_source.h"
#include "headless.h"

namespace {

struct Shown {
    std::int64_t tick;  // on the demonstration's clock
    console::Screen screen;
    std::optional<std::size_t> chapter;
};

// The frames of a presentation with `options`, at most `limit` of them: a
// whole pass with the SPACEBAR at 0, or, run ahead, with no key.
std::vector<Shown> present(app::PresentOptions options, std::size_t limit = SIZE_MAX) {
    console::HeadlessBackend backend(options.start_tick ? console::KeyScript{} : app::whole_pass_keys());
    app::Presentation shown(backend, options);
    std::vector<Shown> frames;
    backend.add_observer([&](const console::Screen& s, std::int64_t) {
        if (frames.size() < limit) frames.push_back({shown.now(), s, shown.chapter()});
    });
    shown.run();
    return frames;
}

class Seek : public ::testing::Test {
protected:
    // The page's weeks: those built into the program.
    void SetUp() override {
        files::set_week_source(files::WeekSource::built_in);
        whole = present({});
    }
    void TearDown() override { files::set_week_source(files::WeekSource::current_directory); }
    // Index of the first frame of the whole pass at `tick` or later.
    std::size_t first_at(std::int64_t tick) const {
        std::size_t i = 0;
        while (i < whole.size() && whole[i].tick < tick) ++i;
        return i;
    }

    std::vector<Shown> whole;
};

TEST_F(Seek, TheOutlinePutsEachChapterWhereTheWholePassBeginsIt) {
    const app::PassOutline outline = app::outline_pass();
    for (std::size_t c = 0; c < app::chapters.size(); ++c) {
        SCOPED_TRACE(app::chapters[c].label);
        std::size_t i = 0;
        while (i < whole.size() && whole[i].chapter != c) ++i;
        ASSERT_LT(i, whole.size());
        EXPECT_EQ(outline.starts[c], whole[i].tick);
    }
    ASSERT_FALSE(whole.back().chapter);  // the pass ends at the run-again prompt
    std::size_t prompt = 0;
    while (whole[prompt].chapter) ++prompt;
    EXPECT_EQ(outline.end, whole[prompt].tick);
}

// From a chapter's start, from ticks inside chapters, from the very end:
// the frames after the seek are the whole pass's from that tick on.
TEST_F(Seek, FromAnyTickTheFramesAreThoseOfTheWholePass) {
    const app::PassOutline outline = app::outline_pass();
    std::vector<std::int64_t> ticks(outline.starts.begin() + 1, outline.starts.end());
    for (std::int64_t t : {std::int64_t{1}, std::int64_t{100}, outline.starts[5] + 37, outline.end - 1, outline.end})
        ticks.push_back(t);
    for (const std::int64_t tick : ticks) {
        SCOPED_TRACE(tick);
        app::PresentOptions options;
        options.start_tick = tick;
        const std::vector<Shown> seen = present(options, 200);
        ASSERT_FALSE(seen.empty());
        const std::size_t from = first_at(tick);
        ASSERT_LE(from + seen.size(), whole.size());
        for (std::size_t k = 0; k < seen.size(); ++k) {
            ASSERT_EQ(seen[k].tick, whole[from + k].tick) << "frame " << k;
            ASSERT_EQ(dptest::screen_text(seen[k].screen), dptest::screen_text(whole[from + k].screen)) << "frame " << k;
        }
    }
}

}  // namespace

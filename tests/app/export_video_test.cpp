// The exported video decoded by ffprobe and ffmpeg: its length, frame
// size and chapters against a headless run of the same pass, a sampled
// frame against the screen at its tick, and the key clicks on the sound
// track at the ticks the speaker played them. Built only where ffmpeg is
// (elsewhere CTest shows skipped_export_video_needs_ffmpeg).
#ifdef DP_FFMPEG
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/chapters.h"
#include "app/presentation.h"
#include "child_process.h"
#include "console/core/headless_backend.h"
#include "console/core/pc.h"
#include "console/core/pixels.h"
#include "files/week_source.h"
#include "headless.h"
#include "sample_data.h"

namespace {

// A headless run as the export sees it: its frames, chapter starts and tones.
struct PassRun {
    // Whole screens with the tick each was presented at, in order of presentation; the
    // sampled-frame test relies on that order to find the screen at a given tick.
    std::vector<std::pair<std::int64_t, console::Screen>> frames;
    std::vector<std::pair<std::int64_t, std::string>> chapters;
    // The tick of each sound, matched one to one with the bursts found on the sound track.
    std::vector<std::int64_t> sounds;
    std::int64_t end = 0;
};

// start_chapter counts from 0, so 12 is the thirteenth chapter, the one that --start-at calls
// "contact".
PassRun headless_run(std::size_t start_chapter) {
    files::set_week_source(files::WeekSource::built_in);  // the sample weeks, as built in
    console::HeadlessBackend backend;
    // Only a pass from the first chapter is given a key, a space at tick 0. A later start gets
    // none, as the command line does for a headless run that starts ahead.
    if (start_chapter == 0) backend.script().add(0, " ");
    // Asked for before the run, because the sounds are read back from the backend after it.
    backend.keep_sounds();
    app::Presentation shown(backend, {start_chapter, false, std::nullopt});
    app::ChapterMarks marks(shown);
    PassRun run;
    // Called for each presented frame. When marks reports that a chapter begins, the chapter takes
    // this frame's tick, so chapter starts and frames share one clock.
    backend.add_observer([&](const console::Screen& s, std::int64_t t) {
        if (const auto label = marks.begins()) run.chapters.emplace_back(t, std::string(*label));
        run.frames.emplace_back(t, s);
    });
    shown.run();
    run.sounds = backend.sounds();
    run.end = backend.now();
    return run;
}

// Returns an empty string on success and otherwise the status with stderr, so comparing the result
// with "" prints the reason for a failed export.
std::string export_video(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {DP_DEMO_BINARY};
    const auto data = dptest::sample_data_args();
    argv.insert(argv.end(), data.begin(), data.end());
    argv.insert(argv.end(), {"--export", path});
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = dptest::run_process(argv, std::chrono::seconds(600));
    return r.status == 0 ? std::string() : "status " + std::to_string(r.status) + ": " + r.err;
}

// csv=p=0 leaves out the section names, so each stream or chapter comes back as one line of bare
// values separated by commas. With streams empty, no selection is made.
std::string probe(const std::string& path, const std::string& entries, const std::string& streams = "") {
    std::vector<std::string> argv = {DP_FFPROBE, "-v", "error"};
    if (!streams.empty()) argv.insert(argv.end(), {"-select_streams", streams});
    argv.insert(argv.end(), {"-show_entries", entries, "-of", "csv=p=0", path});
    return dptest::run_process(argv).out;
}

TEST(ExportVideo, WholePassHasItsLengthSizeAndThirteenChapters) {
    dptest::TempDir dir;
    const std::string path = dir.path() + "/pass.mp4";
    ASSERT_EQ(export_video(path, {"--speed", "10", "--scale", "1"}), "");
    const PassRun run = headless_run(0);
    // 18.2 ticks a second times the speed of 10. Speed changes how long a tick lasts, not how many
    // there are, so the headless run needs no speed: 1820 ticks last 10 seconds here.
    const double ticks_per_second = 182.0;
    // The video is expected to go on for two seconds after the run's last tick.
    EXPECT_NEAR(std::atof(probe(path, "format=duration").c_str()), static_cast<double>(run.end) / ticks_per_second + 2.0, 0.1);
    // 80 columns of 9 pixels and 25 rows of 16 pixels at scale 1.
    EXPECT_EQ(probe(path, "stream=codec_name,width,height", "v"), "h264,720,400\n");
    EXPECT_EQ(probe(path, "stream=codec_name", "a"), "aac\n");
    EXPECT_EQ(probe(path, "stream=codec_name", "s"), "mov_text\n");

    std::istringstream lines(probe(path, "chapter=start_time:chapter_tags=title"));
    std::vector<std::pair<double, std::string>> chapters;
    for (std::string line; std::getline(lines, line);) {
        // Split at the first comma only, so a comma within a title would stay part of it.
        const auto comma = line.find(',');
        chapters.emplace_back(std::atof(line.substr(0, comma).c_str()), line.substr(comma + 1));
    }
    // Both sizes are asserted before front, back and the shared index are used.
    ASSERT_EQ(chapters.size(), 13u);
    ASSERT_EQ(run.chapters.size(), 13u);
    EXPECT_EQ(chapters.front().second, "The opening");
    EXPECT_EQ(chapters.back().second, "The contact screen");
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        EXPECT_EQ(chapters[i].second, run.chapters[i].second);
        // One tick lasts about 5.5 ms at this speed, so a tolerance of 2 ms does not let a chapter
        // slip to the neighbouring tick.
        EXPECT_NEAR(chapters[i].first, static_cast<double>(run.chapters[i].first) / ticks_per_second, 0.002) << chapters[i].second;
    }
}

TEST(ExportVideo, SampledFrameShowsTheScreenAndTheClicksAreAtTheirTicks) {
    dptest::TempDir dir;
    const std::string path = dir.path() + "/contact.mp4";
    ASSERT_EQ(export_video(path, {"--start-at", "contact"}), "");
    const PassRun run = headless_run(12);
    ASSERT_FALSE(run.sounds.empty()) << "the contact screen clicks as it types";
    EXPECT_EQ(probe(path, "stream=codec_name,width,height", "v"), "h264,1440,800\n");

    // The frame half a tick after a moment of typing, against the screen then.
    const std::int64_t tick = run.sounds[run.sounds.size() / 2] + 1;
    // Each frame up to the tick overwrites the one before, so the last one presented by then
    // remains.
    console::Screen screen;
    for (const auto& [t, s] : run.frames)
        if (t <= tick) screen = s;
    // The half tick aims at the middle of the frame, where rounding of time stamps cannot pick a
    // neighbour: tick 100 gives 100.5 / 18.2, about 5.52 seconds.
    const double at = (static_cast<double>(tick) + 0.5) / 18.2;
    const auto frame = dptest::run_process({DP_FFMPEG, "-v", "error", "-i", path, "-ss", std::to_string(at),
                                            "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    // Raw rgb24 has no header and three bytes a pixel, so the exact size proves that one whole
    // frame arrived, and the pixel loop can index it without further checks.
    ASSERT_EQ(frame.out.size(), 1440u * 800 * 3) << frame.err;
    console::PixelScreen expected(2);
    expected.draw(screen, {true, false});  // the cursor is not compared: its phase is the video's
    std::size_t far = 0;
    double total = 0;
    // Rows and columns count from 1, and a cell is 18 by 32 pixels at scale 2: column 5, row 3
    // starts at x 72, y 64.
    const int cursor_x = (screen.raw_col() - 1) * 18, cursor_y = (screen.raw_row() - 1) * 32;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1440; ++x) {
            if (x >= cursor_x && x < cursor_x + 18 && y >= cursor_y && y < cursor_y + 32) continue;
            const std::uint32_t rgb = console::vga_rgb(expected.at(x, y));
            const auto* got = reinterpret_cast<const unsigned char*>(frame.out.data()) + (y * 1440 + x) * 3;
            // The sum of the differences in red, green and blue, 765 at most. A pixel counts as
            // far off above 90, an average of 30 per channel.
            const int d = std::abs(got[0] - static_cast<int>(rgb >> 16)) +
                          std::abs(got[1] - static_cast<int>((rgb >> 8) & 0xFF)) + std::abs(got[2] - static_cast<int>(rgb & 0xFF));
            total += d;
            if (d > 90) ++far;
        }
    // Lossy encoding shifts colours slightly, so equality cannot be asked for. The mean catches a
    // wrong picture, and the limit of 5760 far pixels, one in 200, catches a wrong patch that the
    // mean would hide.
    EXPECT_LT(total / (1440.0 * 800 * 3), 3.0) << "mean difference per channel";
    EXPECT_LT(far, 1440u * 800 / 200) << "pixels far from the screen's colours";

    // The sound track: where each burst of pulses begins after silence.
    const auto pcm = dptest::run_process({DP_FFMPEG, "-v", "error", "-i", path, "-map", "0:a", "-f", "s16le", "-ac",
                                          "1", "-ar", "48000", "-"});
    std::vector<double> onsets;
    // Starts above the 480 samples (10 ms at 48 kHz) that count as silence, so a click at the very
    // start is still taken as an onset.
    std::size_t quiet = 1000;
    for (std::size_t n = 0; n + 1 < pcm.out.size(); n += 2) {
        // Joins two bytes, low one first. Without the unsigned casts, a low byte of 0x80 or more
        // would be sign-extended and spoil the high one.
        const auto s = static_cast<std::int16_t>(static_cast<unsigned char>(pcm.out[n]) |
                                                 static_cast<unsigned char>(pcm.out[n + 1]) << 8);
        if (std::abs(s) > 1500) {
            // n counts bytes and n / 2 samples: byte 96000 is sample 48000, at 1 second. Quiet
            // samples between the pulses of one burst stay under 480 and start no new click.
            if (quiet >= 480) onsets.push_back(static_cast<double>(n / 2) / 48000);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    // Clicks closer than 10 ms run together; the demonstration's are a tick apart or more.
    ASSERT_EQ(onsets.size(), run.sounds.size());
    // Sound times count from the first frame's tick. The 4 ms allowed are less than a tenth of a
    // tick, which lasts about 55 ms at normal speed.
    for (std::size_t i = 0; i < onsets.size(); ++i)
        EXPECT_NEAR(onsets[i], static_cast<double>(run.sounds[i] - run.frames.front().first) / 18.2, 0.004) << i;
}

TEST(ExportVideo, WebmHoldsVp9OpusAndWebvttSubtitles) {
    dptest::TempDir dir;
    const std::string path = dir.path() + "/contact.webm";
    ASSERT_EQ(export_video(path, {"--start-at", "contact", "--speed", "5", "--scale", "1"}), "");
    EXPECT_EQ(probe(path, "stream=codec_name,width,height", "v"), "vp9,720,400\n");
    EXPECT_EQ(probe(path, "stream=codec_name", "a"), "opus\n");
    EXPECT_EQ(probe(path, "stream=codec_name", "s"), "webvtt\n");
    // A pass that starts at the last chapter holds just that one, and its time is 0 because
    // chapter times count from the start of the video.
    EXPECT_EQ(probe(path, "chapter=start_time:chapter_tags=title"), "0.000000,The contact screen\n");
}

}  // namespace
#endif

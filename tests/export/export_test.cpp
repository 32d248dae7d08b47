// The export's parts that need no decoder: the kinds by name, the PNG's
// checksums and stored deflate, the sound track's square pulses, the
// chapters and subtitles ffmpeg reads, the video's frame rate, the output
// file that is never left half written, and the changed cells.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/kind.h"
#include "export/output_file.h"
#include "export/picture_state.h"
#include "export/png_export.h"
#include "export/progress.h"
#include "export/video_export.h"
#include "headless.h"

namespace {

using exporter::Kind;

// The ending of the last path component decides, so a dot in a directory name counts for nothing
// and `x.gif.tmp` is a tmp file. A name that is just `.gif` has no extension; it gives nullopt,
// not a default kind.
TEST(ExportKind, ChosenByTheExtensionInAnyCase) {
    const std::pair<const char*, std::optional<Kind>> cases[] = {
        {"demo.gif", Kind::gif},     {"a/b.c/DEMO.GIF", Kind::gif}, {"x.png", Kind::png},
        {"x.mp4", Kind::mp4},        {"x.WebM", Kind::webm},        {"x.txt", std::nullopt},
        {"gif", std::nullopt},       {".gif", std::nullopt},        {"dir.gif/name", std::nullopt},
        {"x.gif.tmp", std::nullopt},
    };
    for (const auto& [path, kind] : cases) EXPECT_EQ(exporter::kind_of(path), kind) << path;
}

// Published values are needed here because png_rows() checks a PNG with these same two functions
// and would share their mistakes. The empty text gives each checksum's starting result; for
// Adler-32 that is 1, since its low sum starts at 1.
TEST(ExportPng, ChecksumsOfKnownTexts) {
    auto bytes = [](std::string_view s) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    EXPECT_EQ(exporter::crc32(bytes("")), 0u);
    EXPECT_EQ(exporter::crc32(bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(exporter::crc32(bytes("IEND")), 0xAE426082u);
    EXPECT_EQ(exporter::adler32(bytes("")), 1u);
    EXPECT_EQ(exporter::adler32(bytes("Wikipedia")), 0x11E60398u);
}

// Reads the chunks of a PNG, checking each CRC; returns the IDAT data
// inflated from its stored blocks.
std::vector<std::uint8_t> png_rows(const std::vector<std::uint8_t>& png, std::uint32_t& w, std::uint32_t& h) {
    auto be32 = [&](std::size_t at) {
        return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 | std::uint32_t{png[at + 2]} << 8 |
               png[at + 3];
    };
    std::vector<std::uint8_t> zlib;
    std::size_t at = 8;
    // Twelve bytes are the smallest chunk: length, type and CRC with no data between, as in IEND.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = be32(at);
        const std::string kind(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        // The CRC covers the four type bytes and the data but not the length field, hence length +
        // 4 bytes from at + 4.
        EXPECT_EQ(exporter::crc32(std::span(png).subspan(at + 4, length + 4)), be32(at + 8 + length)) << kind;
        if (kind == "IHDR") {
            w = be32(at + 8);
            h = be32(at + 12);
            EXPECT_EQ(png[at + 16], 4);  // bits a pixel
            EXPECT_EQ(png[at + 17], 3);  // palette
        }
        // The data of several IDAT chunks forms one zlib stream, so it is joined before the blocks
        // are read; a block may cross a chunk border.
        if (kind == "IDAT") zlib.insert(zlib.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                        png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    std::vector<std::uint8_t> out;
    // The stream opens with a two-byte zlib header. Five bytes then precede the data of a stored
    // block: a flag byte whose bit 0 marks the last block, the length, and the length's
    // complement, both low byte first.
    std::size_t z = 2;
    for (bool last = false; !last && z + 5 <= zlib.size();) {
        last = zlib[z] & 1;
        const std::size_t n = zlib[z + 1] | zlib[z + 2] << 8;
        EXPECT_EQ(n ^ 0xFFFF, std::size_t(zlib[z + 3] | zlib[z + 4] << 8));
        out.insert(out.end(), zlib.begin() + static_cast<std::ptrdiff_t>(z + 5),
                   zlib.begin() + static_cast<std::ptrdiff_t>(z + 5 + n));
        z += 5 + n;
    }
    // Exactly four bytes must remain: the Adler-32 of the inflated rows, stored high byte first,
    // unlike the block lengths.
    EXPECT_EQ(z + 4, zlib.size());
    EXPECT_EQ(exporter::adler32(out), std::uint32_t{zlib[z]} << 24 | std::uint32_t{zlib[z + 1]} << 16 |
                                          std::uint32_t{zlib[z + 2]} << 8 | zlib[z + 3]);
    return out;
}

// At scale 2 the 80 by 25 cells of 9 by 16 pixels make 80 * 9 * 2 = 1440 by 25 * 16 * 2 = 800
// pixels. Two pixels share a byte, so colour 12 of attribute 0x0C appears as 0xCC and colour 14 as
// 0xEE.
TEST(ExportPng, RowsOfPaletteNibblesInStoredBlocks) {
    console::Screen s;
    s.put_cell(1, 1, {0xDB, 0x0C});   // a red block at the top left
    s.put_cell(25, 80, {0xDB, 0x0E});  // a yellow one at the bottom right
    std::uint32_t w = 0, h = 0;
    const auto rows = png_rows(exporter::png_of(s, 2), w, h);
    EXPECT_EQ(w, 1440u);
    EXPECT_EQ(h, 800u);
    // One filter byte, then 1440 / 2 = 720 bytes of pixels. The 800 rows make 576,800 bytes; a
    // stored block holds at most 65,535.
    const std::size_t stride = 1 + 720;
    ASSERT_EQ(rows.size(), stride * 800);  // more than one stored block
    EXPECT_EQ(rows[0], 0);                 // filter none
    EXPECT_EQ(rows[1], 0xCC);
    EXPECT_EQ(rows[9], 0xCC);   // 9 cell columns doubled: pixels 16 and 17
    EXPECT_EQ(rows[10], 0x00);  // the next cell, black
    EXPECT_EQ(rows[stride * 799 + 720], 0xEE);
}

// The rate is a whole multiple of the ticks a second, so that ticks last equally long on screen:
// 1.82 * 14 = 25.48. Where one frame a tick would already exceed 60, the rate stays at 60.
TEST(ExportVideo, FrameRateGivesEveryTickWholeFrames) {
    const std::pair<double, double> cases[] = {
        {18.2, 36.4},   // speed 1: two frames a tick
        {36.4, 36.4},   // speed 2: one
        {1.82, 25.48},  // speed 0.1: 14
        {182.0, 60.0},  // beyond 60 ticks a second, ticks share frames
    };
    for (const auto& [ticks, fps] : cases) EXPECT_NEAR(exporter::video_frame_rate(ticks), fps, 1e-9) << ticks;
}

TEST(ExportVideo, SoundTrackHoldsSquarePulsesAtTheirTicks) {
    // 1000 Hz for 9.1 ticks (half a second) from tick 18.2 * 0.25, at 8000 samples a second.
    const std::vector<exporter::Tone> tones = {{100, 1000, 9.1}};
    // The track starts at tick 96, four ticks before the tone, and lasts one second: 8000 samples
    // of two bytes behind a 44-byte header.
    const auto wav = exporter::speaker_wav(tones, 100 - 4, 18.2, 1.0, 8000);
    ASSERT_EQ(wav.size(), 44u + 16000);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // Samples are signed, low byte first. The cast to 16 bits makes 0xF000 into -4096; without it
    // the lower half of the wave would read as positive.
    auto sample = [&](std::size_t n) { return static_cast<std::int16_t>(wav[44 + 2 * n] | wav[45 + 2 * n] << 8); };
    const std::size_t start = 1758;  // 4 ticks: 4 / 18.2 * 8000
    EXPECT_EQ(sample(start - 1), 0);
    EXPECT_GT(sample(start), 0);
    EXPECT_GT(sample(start + 3), 0);  // 4 samples up, 4 down: 1000 Hz
    EXPECT_LT(sample(start + 4), 0);
    EXPECT_LT(sample(start + 7), 0);
    EXPECT_GT(sample(start + 8), 0);
    EXPECT_NE(sample(start + 3999), 0);
    EXPECT_EQ(sample(start + 4000), 0);  // half a second later, silence
}

TEST(ExportVideo, ChaptersAndSubtitlesInTheFormatsFfmpegReads) {
    // Times count from tick 10, so the second chapter starts at (192 - 10) / 18.2 = 10 seconds.
    // The last one runs to the given length of 22 seconds, not to tick 374, which falls at 20. Its
    // title holds the signs that must come out behind a backslash.
    const std::vector<exporter::Mark> chapters = {{10, "The opening"}, {192, "A=B; #1 \\ end"}};
    EXPECT_EQ(exporter::chapters_ffmetadata(chapters, 10, 374, 18.2, 22.0),
              ";FFMETADATA1\ntitle=DUTYPLANNER demonstration\n"
              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=10000\ntitle=The opening\n"
              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=10000\nEND=22000\ntitle=A\\=B\\; \\#1 \\\\ end\n");
    // The second sentence is replaced at the very tick it appears, 91 / 18.2 = 5 seconds, and gets
    // no entry. Numbers follow the place in the list, so 3 comes after 1. The last sentence stays
    // to the end: 3661.5 seconds is 01:01:01,500.
    const std::vector<exporter::Mark> sentences = {{0, "First."}, {91, "Second."}, {91, "Gone at once."}};
    EXPECT_EQ(exporter::sentences_srt(sentences, 0, 18.2, 3661.5),
              "1\n00:00:00,000 --> 00:00:05,000\nFirst.\n\n"
              "3\n00:00:05,000 --> 01:01:01,500\nGone at once.\n\n");
}

TEST(ExportOutputFile, WrittenBesideAndMovedIntoPlaceOnlyWhenWhole) {
    dptest::TempDir dir;
    const std::string path = dir.path() + "/out.gif";
    const std::vector<unsigned char> bytes = {'G', 'I', 'F'};
    {
        exporter::OutputFile f(path, false, "out.gif");
        f.write(bytes);
        EXPECT_FALSE(std::filesystem::exists(path));
        // Not committed: nothing is left.
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    {
        exporter::OutputFile f(path, false);
        f.write(bytes);
        f.commit();
    }
    EXPECT_EQ(dptest::read_file(path), "GIF");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // 0044 is the read bit of group and of others; one of them is enough. A temporary file of mode
    // 0600 moved into place unchanged would fail here.
    EXPECT_NE(st.st_mode & 0044, 0u) << "readable by others, as a new file is under the usual umask";
    try {
        exporter::OutputFile f(path, false, "out.gif");
        FAIL() << "an existing file was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot write out.gif: the file exists (give --overwrite to replace it)");
    }
    {
        exporter::OutputFile f(path, true);
        f.write(std::vector<unsigned char>{'N', 'E', 'W'});
        EXPECT_EQ(dptest::read_file(path), "GIF") << "the old file stays until the new one is whole";
        f.commit();
    }
    EXPECT_EQ(dptest::read_file(path), "NEW");
    std::filesystem::create_directory(dir.path() + "/sub.gif");
    EXPECT_THROW(exporter::OutputFile(dir.path() + "/sub.gif", true), std::runtime_error);
    EXPECT_THROW(exporter::OutputFile(dir.path() + "/missing/x.gif", false), std::runtime_error);
    // The two entries are out.gif and sub.gif; a leftover from a refused attempt would be a third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary file left";
}

// The bar has 30 places, so 0.5 fills 15, and a share above 1 is held at 100%. The carriage return
// redraws the line in place, and the closing sequence erases what a longer label left behind.
TEST(ExportProgress, BarShareAndChapter) {
    EXPECT_EQ(exporter::Progress::line(0.0, "The opening"),
              "\r[..............................]   0% The opening\x1b[K");
    EXPECT_EQ(exporter::Progress::line(0.5, "The grid"), "\r[###############...............]  50% The grid\x1b[K");
    EXPECT_EQ(exporter::Progress::line(1.5, ""), "\r[##############################] 100% \x1b[K");
}

TEST(ExportPictureState, ChangedCellsIncludeTheCursorsOldAndNewPlaces) {
    // Changes gather until take_changed() hands them over as one rectangle and starts afresh, so
    // the steps below don't see one another's changes.
    exporter::PictureState state(1);
    console::Screen s;
    state.set_screen(s);
    EXPECT_EQ(state.take_changed().rect.bottom, 25) << "the first screen is all new";
    s.locate(3, 4, 1);
    state.set_screen(s);
    auto box = state.take_changed();
    EXPECT_EQ(box.rect.top, 1);  // from (1, 1) where the hidden cursor stood
    EXPECT_EQ(box.rect.left, 1);
    EXPECT_EQ(box.rect.bottom, 3);
    EXPECT_EQ(box.rect.right, 4);
    EXPECT_TRUE(state.blinks());
    s.put_cell(10, 70, {'X', 0x07});
    state.set_screen(s);
    box = state.take_changed();
    EXPECT_EQ(box.rect.top, 10);
    EXPECT_EQ(box.rect.left, 70);
    EXPECT_EQ(box.rect.bottom, 10);
    EXPECT_EQ(box.rect.right, 70);
    state.set_phase({true, false});
    box = state.take_changed();
    EXPECT_EQ(box.rect.top, 3) << "the cursor's cell is drawn again when it blinks";
    EXPECT_EQ(box.rect.right, 4);
    EXPECT_EQ(state.pixels().at(3 * 9, 2 * 16 + 15), 0) << "the cursor in its off phase";
}

}  // namespace

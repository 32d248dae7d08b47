// A video of a pass made by Debian's ffmpeg program: raw RGB frames piped
// to it at a constant rate that gives every tick a frame of its own (up to
// 60 frames a second), the speaker's tones as square pulses on the sound
// track, the chapters as the container's chapters and the narrated
// sentences as subtitles, each from the start of its typing to the next.
// H.264 in MP4 or VP9 in WebM. The sound, chapters and subtitles go to
// ffmpeg as files in a private temporary directory, removed afterwards.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "export/kind.h"
#include "export/output_file.h"
#include "export/pass_summary.h"
#include "export/picture_state.h"
#include "export/sink.h"

namespace exporter {

struct VideoOptions {
    Kind kind = Kind::mp4;
    int scale = 2;
    double ticks_per_second = 18.2;
};

// The video's frame rate for a tick rate: a whole number of frames a tick,
// at least 25 frames a second, at most 60 (beyond, ticks share frames).
double video_frame_rate(double ticks_per_second);
// Seconds the last screen stays at the end of a video.
inline constexpr double video_hold_seconds = 2.0;

// The sound track: the tones as the PC speaker's square waves, mono 16-bit
// at `rate` samples a second, `seconds` long, as a WAV file's bytes.
std::vector<std::uint8_t> speaker_wav(const std::vector<Tone>& tones, std::int64_t first_tick,
                                      double ticks_per_second, double seconds, int rate = 48000);
// The chapters as an ffmetadata file.
std::string chapters_ffmetadata(const std::vector<Mark>& chapters, std::int64_t first_tick, std::int64_t end_tick,
                                double ticks_per_second, double end_seconds);
// The sentences as SubRip subtitles.
std::string sentences_srt(const std::vector<Mark>& sentences, std::int64_t first_tick, double ticks_per_second,
                          double end_seconds);

// Whether the program `ffmpeg` is on the PATH.
bool ffmpeg_installed();

class VideoExport : public Sink {
public:
    // Writes the inputs and starts ffmpeg on the output file; throws
    // std::runtime_error naming the file on a failure.
    VideoExport(OutputFile& file, const PassSummary& pass, VideoOptions options);
    ~VideoExport() override;

    void frame(const console::Screen& screen, std::int64_t tick) override;
    void finish(std::int64_t tick) override;

private:
    std::int64_t frame_of(std::int64_t tick) const;
    void emit_until(std::int64_t frame);
    void write_frame();
    void stop_ffmpeg();
    [[noreturn]] void fail(const std::string& what);
    std::string ffmpeg_complaint() const;

    OutputFile& file_;
    const PassSummary& pass_;
    VideoOptions options_;
    double fps_;
    std::string dir_;  // the private temporary directory
    PictureState state_;
    std::vector<std::uint8_t> rgb_;
    std::int64_t next_frame_ = 0;
    bool started_ = false;
    pid_t child_ = -1;
    int pipe_ = -1;
};

}  // namespace exporter

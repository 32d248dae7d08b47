/*
 * Makes a video by feeding raw RGB frames through a pipe to an ffmpeg child process. The
 * constructor writes the sound, chapters and subtitles of an already summarised pass to a
 * temporary directory and starts ffmpeg on them. Each new screen first has the previous one
 * repeated up to its own frame number, so the output has a constant rate, and finish adds the
 * closing hold, closes the pipe and waits for ffmpeg. The destructor ends a child still running
 * and removes the directory.
 */
#include "export/video_export.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/core/pc.h"

namespace exporter {
namespace {

// Low byte first, as WAV stores its numbers.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// "HH:MM:SS,mmm" (SubRip) of a time in seconds.
std::string srt_time(double seconds) {
    // Rounded once to whole milliseconds before it is split, so that no field can round up to 60
    // or 1000: 3661.5 seconds is 3661500 ms and gives "01:01:01,500".
    const auto ms = static_cast<long long>(std::llround(seconds * 1000));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

// A value of an ffmetadata file, its special characters escaped.
std::string metadata_value(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n') out += '\\';
        out += c;
    }
    return out;
}

void write_text_file(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, because buffered bytes may fail only when they are flushed.
    out.close();
    if (!out) throw std::runtime_error(path + ": " + std::strerror(errno));
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

}  // namespace

// The smallest whole number of frames per tick that reaches 25 a second, capped at 60 frames a
// second: 18.2 ticks a second need 2 frames each and give 36.4. The small subtraction keeps a
// quotient a hair above a whole number from costing an extra frame per tick.
double video_frame_rate(double ticks_per_second) {
    const double per_tick = std::max(1.0, std::ceil(25.0 / ticks_per_second - 1e-9));
    return std::min(60.0, ticks_per_second * per_tick);
}

std::vector<std::uint8_t> speaker_wav(const std::vector<Tone>& tones, std::int64_t first_tick,
                                      double ticks_per_second, double seconds, int rate) {
    const auto samples = static_cast<std::size_t>(std::llround(seconds * rate));
    std::vector<std::int16_t> pcm(samples, 0);
    constexpr std::int16_t amplitude = 6000;
    // Tones are written in order over silence, so where two overlap the later one replaces the
    // earlier from its start on.
    for (const Tone& t : tones) {
        const double start = static_cast<double>(t.tick - first_tick) / ticks_per_second * rate;
        const double length = t.ticks / ticks_per_second * rate;
        // Both ends are kept at 0 or above before the cast to an unsigned type, and the end within
        // the buffer; a tone that starts past the end writes nothing.
        const auto from = static_cast<std::size_t>(std::max<long long>(0, std::llround(start)));
        const auto to = std::min(samples, static_cast<std::size_t>(std::max<long long>(0, std::llround(start + length))));
        // The speaker's cone is pushed out and pulled in at twice the
        // frequency: a square wave.
        for (std::size_t n = from; n < to; ++n) {
            // Counts the half periods since the tone began, and an even count is the high level.
            // At 1000 Hz and 44100 samples a second a half period is 22.05 samples, so sample 22
            // is still high and sample 23 is low.
            const auto half_periods = static_cast<long long>(2.0 * t.freq * static_cast<double>(n - from) / rate);
            pcm[n] = half_periods % 2 == 0 ? amplitude : static_cast<std::int16_t>(-amplitude);
        }
    }
    std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
    const auto data_bytes = static_cast<std::uint32_t>(samples * 2);
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data chunk's header make 36, and the samples follow.
    put32(out, 36 + data_bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per sample (2) and bits per sample (16); all three must agree
    // with the mono 16-bit samples.
    put32(out, static_cast<std::uint32_t>(rate * 2));
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, data_bytes);
    for (std::int16_t s : pcm) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::string chapters_ffmetadata(const std::vector<Mark>& chapters, std::int64_t first_tick, std::int64_t end_tick,
                                double ticks_per_second, double end_seconds) {
    std::string out = ";FFMETADATA1\ntitle=DUTYPLANNER demonstration\n";
    (void)end_tick;
    auto ms = [&](std::int64_t tick) {
        return std::llround(static_cast<double>(tick - first_tick) / ticks_per_second * 1000);
    };
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const long long start = ms(chapters[i].tick);
        // A chapter lasts until the next one begins, and the last one until the end of the video,
        // its hold included.
        const long long end = i + 1 < chapters.size() ? ms(chapters[i + 1].tick) : std::llround(end_seconds * 1000);
        out += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(start) + "\nEND=" + std::to_string(end) +
               "\ntitle=" + metadata_value(chapters[i].text) + "\n";
    }
    return out;
}

std::string sentences_srt(const std::vector<Mark>& sentences, std::int64_t first_tick, double ticks_per_second,
                          double end_seconds) {
    std::string out;
    auto at = [&](std::int64_t tick) { return static_cast<double>(tick - first_tick) / ticks_per_second; };
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const double start = at(sentences[i].tick);
        const double end = i + 1 < sentences.size() ? at(sentences[i + 1].tick) : end_seconds;
        // An entry that would last no time is left out. The others keep the number of their place
        // in the list, so the numbering may then have a gap.
        if (end <= start) continue;
        out += std::to_string(i + 1) + "\n" + srt_time(start) + " --> " + srt_time(end) + "\n" + sentences[i].text +
               "\n\n";
    }
    return out;
}

bool ffmpeg_installed() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry in PATH means the current directory.
        const std::string candidate = (dir.empty() ? "." : dir) + "/ffmpeg";
        if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Prepares everything ffmpeg reads besides the frames, then starts it. The order matters: the side
// files must be complete before the fork, since ffmpeg opens them as inputs, and the pipe must
// exist so that the child can take its reading end as standard input.
VideoExport::VideoExport(OutputFile& file, const PassSummary& pass, VideoOptions options)
    : file_(file), pass_(pass), options_(options), fps_(video_frame_rate(options.ticks_per_second)),
      state_(options.scale) {
    if (!ffmpeg_installed()) file_.fail("the program ffmpeg is not installed (Debian package ffmpeg)");
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dutyplanner-export.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) file_.fail(std::string("no temporary directory: ") + std::strerror(errno));
    dir_ = name.data();

    const std::int64_t first = pass_.first_tick.value_or(0);
    // The video runs past the last tick by the hold, and sound, last chapter and last subtitle are
    // all measured against this same end.
    const double end_seconds =
        static_cast<double>(pass_.end_tick - first) / options_.ticks_per_second + video_hold_seconds;
    try {
        const auto wav = speaker_wav(pass_.tones, first, options_.ticks_per_second, end_seconds);
        write_text_file(dir_ + "/sound.wav", std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size()));
        write_text_file(dir_ + "/chapters.txt", chapters_ffmetadata(pass_.chapters, first, pass_.end_tick,
                                                                    options_.ticks_per_second, end_seconds));
        write_text_file(dir_ + "/subtitles.srt",
                        sentences_srt(pass_.sentences, first, options_.ticks_per_second, end_seconds));
    } catch (const std::runtime_error& e) {
        fail(e.what());
    }

    const int w = state_.pixels().width(), h = state_.pixels().height();
    rgb_.resize(static_cast<std::size_t>(w) * h * 3);
    const bool mp4 = options_.kind == Kind::mp4;
    // The order of the inputs fixes the numbers used by the -map options: 0 is the frames, 1 the
    // sound, 2 the chapters and 3 the subtitles. The -y is needed because the output, the
    // temporary file, already exists.
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                     "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size",
                                     std::to_string(w) + "x" + std::to_string(h), "-framerate", number(fps_),
                                     "-i", "pipe:0", "-i", "file:" + dir_ + "/sound.wav",
                                     "-f", "ffmetadata", "-i", "file:" + dir_ + "/chapters.txt"};
    // Without sentences the subtitle file is empty, so it is neither given as an input nor mapped.
    const bool subtitles = !pass_.sentences.empty();
    if (subtitles) args.insert(args.end(), {"-i", "file:" + dir_ + "/subtitles.srt"});
    args.insert(args.end(), {"-map", "0:v", "-map", "1:a", "-map_metadata", "2", "-map_chapters", "2"});
    if (subtitles) args.insert(args.end(), {"-map", "3:s"});
    // The container is named with -f in both cases, since the temporary file's name ends in random
    // letters and tells ffmpeg nothing.
    if (mp4)
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-tune", "animation",
                                 "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "96k", "-c:s", "mov_text",
                                 "-movflags", "+faststart", "-f", "mp4"});
    else
        args.insert(args.end(), {"-c:v", "libvpx-vp9", "-crf", "24", "-b:v", "0", "-deadline", "good",
                                 "-cpu-used", "5", "-row-mt", "1", "-tile-columns", "2", "-pix_fmt", "yuv420p", "-c:a", "libopus",
                                 "-b:a", "64k", "-c:s", "webvtt", "-f", "webm"});
    // The output is the temporary file's absolute path behind "file:", so
    // no name can be taken for an option or a protocol.
    args.push_back("file:" + file_.temp_path());

    int fds[2];
    // Close-on-exec keeps the writing end out of ffmpeg; if ffmpeg held it too, its input would
    // not end when this process closes the pipe. The copies dup2 makes lose the flag and stay
    // open.
    if (::pipe2(fds, O_CLOEXEC) != 0) fail(std::string("no pipe: ") + std::strerror(errno));
    const std::string log = dir_ + "/ffmpeg.log";
    // The pointers lead into the strings of `args`, which must not change from here to the exec.
    // The list is built before the fork, so the child allocates no memory for it.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    child_ = ::fork();
    if (child_ < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        fail(std::string("cannot start ffmpeg: ") + std::strerror(errno));
    }
    if (child_ == 0) {
        // A process group of its own: a Ctrl-C reaches the program, which
        // ends ffmpeg itself after removing what it made.
        ::setpgid(0, 0);
        ::dup2(fds[0], STDIN_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDOUT_FILENO);
        // Error output goes to a file, from which ffmpeg_complaint takes the reason for a failure.
        const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        // Reached only when the exec fails. _exit skips the exit handlers and stream buffers
        // copied from the parent, and stop_ffmpeg reads 127 as a failed start.
        _exit(127);
    }
    ::close(fds[0]);
    pipe_ = fds[1];
}

// After a completed finish both the pipe and the child are already -1 and only the directory is
// left to remove. Otherwise ffmpeg is terminated and waited for first, so that it is gone before
// its files are unlinked; rmdir needs the directory empty.
VideoExport::~VideoExport() {
    if (pipe_ >= 0) ::close(pipe_);
    if (child_ > 0) {
        ::kill(child_, SIGTERM);
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!dir_.empty()) {
        for (const char* f : {"sound.wav", "chapters.txt", "subtitles.srt", "ffmpeg.log"})
            ::unlink((dir_ + "/" + f).c_str());
        ::rmdir(dir_.c_str());
    }
}

// The output frame on which a tick falls, counted from the pass's first tick: at 18.2 ticks and
// 36.4 frames a second, tick 5 after the first is frame 10. The small addition keeps a product
// just under a whole number from landing one frame early.
std::int64_t VideoExport::frame_of(std::int64_t tick) const {
    const double t = static_cast<double>(tick - pass_.first_tick.value_or(tick)) / options_.ticks_per_second;
    return static_cast<std::int64_t>(std::floor(t * fps_ + 1e-6));
}

void VideoExport::frame(const console::Screen& screen, std::int64_t tick) {
    // Frames before this tick still show the old screen, so they go out before it is replaced.
    // When two screens fall on the same frame number nothing is written between them, and only the
    // later one is seen.
    if (started_) emit_until(frame_of(tick));
    started_ = true;
    state_.set_screen(screen);
}

void VideoExport::finish(std::int64_t tick) {
    if (started_)
        emit_until(frame_of(tick) + static_cast<std::int64_t>(std::llround(video_hold_seconds * fps_)));
    ::close(pipe_);
    // The closed pipe is ffmpeg's end of input, on which it finishes the file. It must come before
    // the wait, or both processes would wait for each other.
    pipe_ = -1;
    stop_ffmpeg();
}

void VideoExport::emit_until(std::int64_t frame) {
    for (; next_frame_ < frame; ++next_frame_) {
        // The phase follows the time of the output frame rather than the tick, so the blink goes
        // on while the screen stands still.
        state_.set_phase(phase_at(static_cast<double>(next_frame_) / fps_));
        write_frame();
    }
}

void VideoExport::write_frame() {
    const auto pixels = state_.pixels().pixels();
    std::uint8_t palette[16][3];
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = console::vga_rgb(i);
        palette[i][0] = static_cast<std::uint8_t>(rgb >> 16);
        palette[i][1] = static_cast<std::uint8_t>(rgb >> 8);
        palette[i][2] = static_cast<std::uint8_t>(rgb);
    }
    std::uint8_t* out = rgb_.data();
    // Each palette index becomes three bytes, in the rgb24 layout given to ffmpeg; the buffer was
    // sized to width x height x 3 for this.
    for (std::uint8_t p : pixels) {
        *out++ = palette[p][0];
        *out++ = palette[p][1];
        *out++ = palette[p][2];
    }
    std::size_t done = 0;
    // A pipe often takes less than a whole frame at once, and the write blocks while ffmpeg is
    // behind, which holds the export to its pace.
    while (done < rgb_.size()) {
        const ssize_t n = ::write(pipe_, rgb_.data() + done, rgb_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(pipe_);
            pipe_ = -1;
            // A broken pipe usually means that ffmpeg has ended, so its own exit status and
            // message are reported first; the plain write error is used only if it ended with
            // success.
            stop_ffmpeg();
            fail(std::string("ffmpeg stopped reading: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
}

// Waits for the child and throws unless it exited with 0; a second call does nothing.
void VideoExport::stop_ffmpeg() {
    if (child_ <= 0) return;
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
    }
    // Cleared before anything can throw, so that the destructor does not signal a process number
    // that has already been reaped.
    child_ = -1;
    if (r < 0) fail(std::string("ffmpeg: ") + std::strerror(errno));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) fail("ffmpeg could not be started");
    fail("ffmpeg failed" + ffmpeg_complaint());
}

// The last line of the log that is not empty, with ": " before it so that it can follow the
// message, or nothing when the log is empty or cannot be read.
std::string VideoExport::ffmpeg_complaint() const {
    std::ifstream in(dir_ + "/ffmpeg.log");
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last.empty() ? std::string() : ": " + last;
}

void VideoExport::fail(const std::string& what) { file_.fail(what); }

}  // namespace exporter

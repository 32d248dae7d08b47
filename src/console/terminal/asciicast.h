// Recording in asciicast version 2: a JSON header line (width 80, height 25,
// title, timestamp), then one line `[time, "o", data]` per presented frame,
// holding the bytes the renderer produced for it. ScreenRecorder pairs a
// writer with its own Renderer, so a recording never depends on what a live
// terminal went through (resizes, suspension), and ends every recording
// with the terminal put back to its defaults.
//
// The file is always whole lines: events are written out either one by one
// (a real-time run, where a recording killed mid-pass must stay playable)
// or gathered in a buffer (a headless run, flushed when it is large, at the
// end, on an error and on every way out). When a write fails, the file is
// cut back to its last complete event.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/renderer.h"
#include "console/core/screen.h"

namespace console {

// The JSON string literal (quotes included) of arbitrary bytes: valid UTF-8
// is kept, controls, quotes and backslashes are escaped, and a byte that is
// not part of valid UTF-8 becomes U+FFFD.
std::string json_string(std::string_view bytes);

struct RecordingOptions {
    // Replace an existing regular file (without it, an existing file is
    // refused, as terminal recorders do).
    bool overwrite = false;
    // Each event reaches the file as it happens (real-time runs); else
    // events are buffered (headless runs).
    bool flush_each_event = true;
    // The header's start time in Unix seconds; none: the time of opening.
    std::optional<std::int64_t> timestamp;
    std::string title = "DUTYPLANNER demonstration";
    // The terminal type the recording's bytes were made for, for the
    // header's "env"; "" leaves it out.
    std::string term = "xterm-256color";
};

class AsciicastWriter {
public:
    // Opens `path` (a new name, or with overwrite an existing regular file;
    // anything else is refused without blocking, so a FIFO with no reader
    // cannot hang the program) and writes the header. Throws
    // std::runtime_error naming the file and the reason.
    explicit AsciicastWriter(const std::string& path, RecordingOptions options = {});
    // Takes over the open descriptor `fd` (standard output's copy) and
    // writes the header there; `name` stands for it in error messages ("to
    // standard output"). Throws when fd is -1 (errno says why).
    AsciicastWriter(int fd, std::string name, RecordingOptions options);
    // Flushes what is buffered, swallowing errors (close() reports them).
    ~AsciicastWriter();
    AsciicastWriter(const AsciicastWriter&) = delete;
    AsciicastWriter& operator=(const AsciicastWriter&) = delete;

    // Writes one output event at `seconds` (never before the previous one);
    // throws std::runtime_error when the file cannot be written, after
    // which the file ends at its last complete event and nothing more is
    // written.
    void output(double seconds, std::string_view data);
    // Writes a marker event `[time, "m", label]` at `seconds`: players offer
    // it as a place to jump to.
    void marker(double seconds, std::string_view label);
    // Flushes and closes; throws std::runtime_error on a write error.
    void close();
    // Whether the file is open and has not failed.
    bool is_open() const { return fd_ >= 0; }
    // Time of the last event written.
    double last_time() const { return last_; }

private:
    // Writes the header to fd, which the writer owns from now on.
    void start(int fd);
    // Adds the line `[time, "kind", text]`, written out as the options say.
    void event(double seconds, char kind, std::string_view text);
    void flush();
    // Ends the file at its last complete line after a write error and
    // throws the error.
    [[noreturn]] void fail(int err, std::size_t written);

    std::string path_;
    RecordingOptions options_;
    int fd_ = -1;
    std::string buffer_;       // whole lines not yet written
    std::uint64_t base_ = 0;     // where the recording begins in its file
    std::uint64_t on_disk_ = 0;  // bytes of whole lines in the file
    double last_ = 0.0;
};

// What ends every recording: colours reset, the cursor's default shape, the
// cursor shown, at the start of the bottom row, so that a player leaves its
// terminal as it found it.
std::string recording_end_bytes(bool cursor_shapes);

class ScreenRecorder {
public:
    ScreenRecorder(const std::string& path, RenderOptions render, RecordingOptions options = {})
        : writer_(path, std::move(options)), renderer_(render) {}
    ScreenRecorder(int fd, std::string name, RenderOptions render, RecordingOptions options)
        : writer_(fd, std::move(name), std::move(options)), renderer_(render) {}
    // Writes the end of the recording if close() was not reached (an error,
    // a signal), swallowing errors.
    ~ScreenRecorder();
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;

    // Records what changed in `screen`, at `seconds` from the start.
    void frame(const Screen& screen, double seconds);
    // The moment the program ends, `seconds` from the start: the end of the
    // recording is stamped there (never before the last frame), so that a
    // wait for a last key stays in it. Without it, the end comes with the
    // last frame.
    void end_at(double seconds) { end_ = seconds; }
    // Writes the end of the recording and closes; throws on a write error.
    void close();
    // Marks `seconds` with `label` (a chapter's start).
    void marker(double seconds, std::string_view label) { writer_.marker(seconds, label); }

private:
    void finish();

    AsciicastWriter writer_;
    Renderer renderer_;
    double end_ = 0.0;
};

}  // namespace console

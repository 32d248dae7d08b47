// Recording in asciicast version 2: a JSON header line (width 80, height 25),
// then one line `[time, "o", data]` per presented frame, holding the bytes
// the renderer produced for it. ScreenRecorder pairs a writer with its own
// Renderer, so a recording never depends on what a live terminal went
// through (resizes, suspension).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "console/renderer.h"
#include "console/screen.h"

namespace console {

// The JSON string literal (quotes included) of arbitrary bytes: valid UTF-8
// is kept, controls, quotes and backslashes are escaped, and a byte that is
// not part of valid UTF-8 becomes U+FFFD.
std::string json_string(std::string_view bytes);

class AsciicastWriter {
public:
    // Opens `path` and writes the header; throws std::runtime_error naming
    // the file when it cannot be opened.
    AsciicastWriter(const std::string& path, int width = Screen::cols, int height = Screen::rows);
    // Takes over `stream`, open for writing, and writes the header there;
    // `name` stands for it in error messages ("to standard output").
    AsciicastWriter(std::FILE* stream, std::string name, int width = Screen::cols, int height = Screen::rows);
    ~AsciicastWriter();
    AsciicastWriter(const AsciicastWriter&) = delete;
    AsciicastWriter& operator=(const AsciicastWriter&) = delete;

    // Writes one output event at `seconds` (never before the previous one);
    // throws std::runtime_error when the file cannot be written.
    void output(double seconds, std::string_view data);
    // Writes a marker event `[time, "m", label]` at `seconds`: players offer
    // it as a place to jump to.
    void marker(double seconds, std::string_view label);
    // Flushes and closes; throws std::runtime_error on a write error.
    void close();

private:
    void check(bool ok);
    void write_header(int width, int height);

    std::string path_;
    std::FILE* file_ = nullptr;
    double last_ = 0.0;
};

class ScreenRecorder {
public:
    ScreenRecorder(const std::string& path, RenderOptions options)
        : writer_(path), renderer_(options) {}
    ScreenRecorder(std::FILE* stream, std::string name, RenderOptions options)
        : writer_(stream, std::move(name)), renderer_(options) {}
    // Records what changed in `screen`, at `seconds` from the start.
    void frame(const Screen& screen, double seconds);
    void close() { writer_.close(); }
    // Marks `seconds` with `label` (a chapter's start).
    void marker(double seconds, std::string_view label) { writer_.marker(seconds, label); }

private:
    AsciicastWriter writer_;
    Renderer renderer_;
};

}  // namespace console

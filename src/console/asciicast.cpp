/*
 * Turns terminal output into a recording, one line of JSON at a time. Opening a writer puts the
 * header first; after that each frame or marker becomes a line whose time is held at or above the
 * last one used, whose text is escaped, and which is flushed before the call returns. Failed
 * writes end in check, which throws. Events sent after close are dropped silently.
 */
#include "console/asciicast.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "console/utf8.h"

namespace console {

std::string json_string(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80) {
            const Utf8Sequence seq = decode_utf8(bytes.substr(i));
            // Anything but a valid sequence counts as length 0 and uses up one byte, so decoding
            // picks up again at the very next byte. A character split between two calls is lost
            // this way, since each call is decoded by itself.
            const std::size_t n = seq.kind == Utf8Sequence::Kind::valid ? seq.length : 0;
            if (n == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(bytes.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (b) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (b < 0x20 || b == 0x7F) {
                    out += "\\u00";
                    out += hex[b >> 4];
                    out += hex[b & 15];
                } else {
                    out += static_cast<char>(b);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

AsciicastWriter::AsciicastWriter(const std::string& path, int width, int height) : path_(path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) throw std::runtime_error("cannot write recording " + path + ": " + std::strerror(errno));
    write_header(width, height);
}

AsciicastWriter::AsciicastWriter(std::FILE* stream, std::string name, int width, int height)
    : path_(std::move(name)), file_(stream) {
    if (!file_) throw std::runtime_error("cannot write recording " + path_ + ": " + std::strerror(errno));
    write_header(width, height);
}

void AsciicastWriter::write_header(int width, int height) {
    // The header stays in the stdio buffer until the first event or close flushes it, so a full
    // disk may show only then.
    const int n = std::fprintf(file_, "{\"version\": 2, \"width\": %d, \"height\": %d, \"env\": {\"TERM\": \"xterm-256color\"}}\n",
                               width, height);
    check(n > 0);
}

AsciicastWriter::~AsciicastWriter() {
    if (file_) std::fclose(file_);
}

void AsciicastWriter::check(bool ok) {
    if (ok) return;
    // Taken before the message is built, because allocating its strings may change errno.
    const int err = errno;
    throw std::runtime_error("cannot write recording " + path_ + ": " + std::strerror(err));
}

void AsciicastWriter::output(double seconds, std::string_view data) {
    if (!file_) return;
    if (seconds < last_) seconds = last_;
    last_ = seconds;
    // Microseconds by integer arithmetic: no locale can turn the point into a comma.
    const auto us = static_cast<long long>(std::llround(seconds * 1e6));
    char time[32];
    // The padding to six digits matters: 2.05 s is 2050000 microseconds, split into 2 and 050000;
    // unpadded it would read 2.50000.
    std::snprintf(time, sizeof time, "%lld.%06lld", us / 1'000'000, us % 1'000'000);
    const std::string line = std::string("[") + time + ", \"o\", " + json_string(data) + "]\n";
    check(std::fwrite(line.data(), 1, line.size(), file_) == line.size());
    // Flushed per event, so that a full disk is reported while it happens
    // and an interrupted session still leaves a playable file.
    check(std::fflush(file_) == 0);
}

void AsciicastWriter::marker(double seconds, std::string_view label) {
    if (!file_) return;
    // last_ is shared with output, so times never run backwards across the two kinds of event.
    seconds = std::max(seconds, last_);
    last_ = seconds;
    const auto us = static_cast<long long>(std::llround(seconds * 1e6));
    const int n = std::fprintf(file_, "[%lld.%06lld, \"m\", %s]\n", us / 1'000'000, us % 1'000'000,
                               json_string(label).c_str());
    check(n > 0 && std::fflush(file_) == 0);
}

void AsciicastWriter::close() {
    if (!file_) return;
    std::FILE* f = file_;
    // Cleared before check can throw, so that neither the destructor nor a second close touches
    // the stream again.
    file_ = nullptr;
    const bool flushed = std::fflush(f) == 0;
    const int err = errno;
    const bool closed = std::fclose(f) == 0;
    errno = err;
    check(flushed && closed);
}

void ScreenRecorder::frame(const Screen& screen, double seconds) {
    const std::string bytes = renderer_.render(screen);
    // A frame that changes nothing adds no line; the gap shows in the next event's time.
    if (!bytes.empty()) writer_.output(seconds, bytes);
}

}  // namespace console

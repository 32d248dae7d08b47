#include "console/terminal/asciicast.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "console/core/utf8.h"

namespace console {

std::string json_string(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80) {
            const Utf8Sequence seq = decode_utf8(bytes.substr(i));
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

namespace {

// Header line of a recording.
std::string header_line(const RecordingOptions& o, std::int64_t timestamp) {
    return "{\"version\": 2, \"width\": " + std::to_string(Screen::cols) + ", \"height\": " + std::to_string(Screen::rows) +
           ", \"timestamp\": " + std::to_string(timestamp) + ", \"title\": " + json_string(o.title) +
           ", \"env\": {" + (o.term.empty() ? "" : "\"TERM\": " + json_string(o.term)) + "}}\n";
}

// Events are written once this much is buffered (headless runs).
constexpr std::size_t buffer_limit = 64 * 1024;
// The latest event time a line can hold (microseconds in 63 bits).
constexpr double max_seconds = 9e12;

}  // namespace

AsciicastWriter::AsciicastWriter(const std::string& path, RecordingOptions options)
    : path_(path), options_(std::move(options)) {
    auto refuse = [&](const std::string& why) { throw std::runtime_error("cannot write recording " + path_ + ": " + why); };
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) refuse("not a regular file");
        if (!options_.overwrite) refuse("the file exists (give --overwrite to replace it)");
    }
    // O_NONBLOCK: should a FIFO appear under the name meanwhile, the open
    // fails instead of waiting for a reader; O_EXCL: a new name stays new.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (!options_.overwrite) flags |= O_EXCL;
    const int fd = ::open(path_.c_str(), flags, 0666);
    if (fd < 0) {
        if (errno == EEXIST) refuse("the file exists (give --overwrite to replace it)");
        if (errno == ENXIO) refuse("not a regular file");
        refuse(std::strerror(errno));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse("not a regular file");
    }
    const int status_flags = ::fcntl(fd, F_GETFL);
    if (::ftruncate(fd, 0) != 0 || status_flags < 0 || ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) != 0) {
        const int err = errno;
        ::close(fd);
        refuse(std::strerror(err));
    }
    start(fd);
}

AsciicastWriter::AsciicastWriter(int fd, std::string name, RecordingOptions options)
    : path_(std::move(name)), options_(std::move(options)) {
    if (fd < 0) throw std::runtime_error("cannot write recording " + path_ + ": " + std::strerror(errno));
    // A file the descriptor already stands in (`> pass.cast`, `>> log`) is
    // cut back, after a failure, to what this recording wrote whole.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    base_ = at > 0 ? static_cast<std::uint64_t>(at) : 0;
    start(fd);
}

void AsciicastWriter::start(int fd) {
    fd_ = fd;
    buffer_ = header_line(options_, options_.timestamp.value_or(static_cast<std::int64_t>(std::time(nullptr))));
    flush();
}

AsciicastWriter::~AsciicastWriter() {
    if (fd_ < 0) return;
    try {
        flush();
    } catch (const std::exception&) {
        return;  // already closed by the failure
    }
    ::close(fd_);
}

void AsciicastWriter::fail(int err, std::size_t written) {
    // What reached the file of the buffer is cut back to its last line end.
    const std::size_t kept = written == 0 ? 0 : buffer_.rfind('\n', written - 1) + 1;
    const bool cut = ::ftruncate(fd_, static_cast<off_t>(base_ + on_disk_ + kept)) == 0;
    (void)cut;  // a pipe cannot be cut, nor a file that will not be: nothing more to do
    ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    throw std::runtime_error("cannot write recording " + path_ + ": " + std::strerror(err));
}

void AsciicastWriter::flush() {
    std::size_t written = 0;
    while (written < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            fail(n < 0 ? errno : ENOSPC, written);
        }
    }
    on_disk_ += buffer_.size();
    buffer_.clear();
}

void AsciicastWriter::event(double seconds, char kind, std::string_view text) {
    if (fd_ < 0) return;
    // Never before the previous event, and never beyond what the line can
    // hold, whatever the caller's clock did (NaN included).
    if (!(seconds >= last_)) seconds = last_;
    if (seconds > max_seconds) seconds = max_seconds;
    last_ = seconds;
    // Microseconds by integer arithmetic: no locale can turn the point into a comma.
    const auto us = static_cast<long long>(std::llround(seconds * 1e6));
    char time[32];
    std::snprintf(time, sizeof time, "%lld.%06lld", us / 1'000'000, us % 1'000'000);
    buffer_ += '[';
    buffer_ += time;
    buffer_ += ", \"";
    buffer_ += kind;
    buffer_ += "\", ";
    buffer_ += json_string(text);
    buffer_ += "]\n";
    if (options_.flush_each_event || buffer_.size() >= buffer_limit) flush();
}

void AsciicastWriter::output(double seconds, std::string_view data) { event(seconds, 'o', data); }

void AsciicastWriter::marker(double seconds, std::string_view label) { event(seconds, 'm', label); }

void AsciicastWriter::close() {
    if (fd_ < 0) return;
    flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw std::runtime_error("cannot write recording " + path_ + ": " + std::strerror(errno));
}

std::string recording_end_bytes(bool cursor_shapes) {
    std::string s = "\x1b[0m";                 // SGR 0: default colours
    if (cursor_shapes) s += "\x1b[0 q";        // DECSCUSR 0: the terminal's own cursor shape
    s += "\x1b[?25h";                          // DECTCEM: show cursor
    s += "\x1b[" + std::to_string(Screen::rows) + "H";  // CUP: start of the bottom row
    return s;
}

ScreenRecorder::~ScreenRecorder() {
    try {
        finish();
    } catch (const std::exception&) {
        // The file already ends at its last complete event.
    }
}

void ScreenRecorder::frame(const Screen& screen, double seconds) {
    const std::string bytes = renderer_.render(screen);
    if (!bytes.empty()) writer_.output(seconds, bytes);
}

void ScreenRecorder::finish() {
    if (!writer_.is_open()) return;
    writer_.output(std::max(end_, writer_.last_time()), recording_end_bytes(renderer_.options().cursor_shapes));
    writer_.close();
}

void ScreenRecorder::close() { finish(); }

}  // namespace console

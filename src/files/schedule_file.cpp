// Taking a schedule file's bytes from the file system. The file is opened
// without blocking and must be a regular file: a FIFO, a device or a
// directory under the schedule's name is refused at once instead of
// waiting for a writer or reading without end.
#include "files/schedule_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/file_error.h"

namespace files {
namespace {

// Closes a file descriptor when it goes out of scope.
class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() { ::close(fd_); }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int fd_;
};

std::string errno_text(const char* what, int err) { return std::string(what) + " (" + std::strerror(err) + ")"; }

}  // namespace

std::string read_file_bytes(const std::string& path) {
    // O_NONBLOCK: opening a FIFO with no writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) throw FileError(path, "file not found");
        throw FileError(path, errno_text("cannot open the file", err));
    }
    FdCloser closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw FileError(path, errno_text("cannot read the file", errno));
    if (S_ISDIR(st.st_mode)) throw FileError(path, "is a directory, not a file");
    if (!S_ISREG(st.st_mode)) throw FileError(path, "is not a regular file");
    if (st.st_size > static_cast<off_t>(max_file_size))
        throw FileError(path, "file is larger than " + std::to_string(max_file_size) + " bytes");

    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, errno_text("cannot read the file", errno));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (bytes.size() > max_file_size)
            throw FileError(path, "file is larger than " + std::to_string(max_file_size) + " bytes");
    }
    return bytes;
}

}  // namespace files

/*
 * Writes an export under a hidden temporary name in the destination's own directory and gives it
 * the real name on commit. The constructor checks the destination and opens the temporary file,
 * callers then write through the descriptor or the path, and commit closes the file and renames or
 * links it. If commit is not reached or throws, the destructor unlinks the temporary file.
 */
#include "export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace exporter {
namespace {

// The temporary file has to share the destination's directory, because rename and link do not
// cross file systems: "out/a.gif" gives "out", "a.gif" gives "." and "/a.gif" gives "/".
std::string directory_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

OutputFile::OutputFile(std::string path, bool overwrite, std::string name)
    : path_(std::move(path)), name_(name.empty() ? path_ : std::move(name)), overwrite_(overwrite) {
    // lstat does not follow a symbolic link, so a link at the destination is refused even when it
    // points to a regular file.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) fail("not a regular file");
        if (!overwrite_) fail("the file exists (give --overwrite to replace it)");
    }
    std::string pattern = directory_of(path_) + "/." + base_of(path_) + ".XXXXXX";
    // mkstemp writes the chosen letters over the X's, so it needs a writable buffer that ends in a
    // null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = ::mkstemp(buffer.data());
    if (fd_ < 0) fail(std::strerror(errno));
    temp_ = buffer.data();
    // mkstemp makes the file private; give it the permissions a new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

int OutputFile::release_fd() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void OutputFile::write(std::span<const unsigned char> bytes) {
    std::size_t done = 0;
    // A write may take only part of the bytes, so the loop goes on from where the last one
    // stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
}

void OutputFile::commit() {
    if (fd_ >= 0) {
        // The descriptor is given up before the close, so that the destructor does not close the
        // same number again when this close fails.
        const int fd = release_fd();
        if (::close(fd) != 0) fail(std::strerror(errno));
    }
    if (overwrite_) {
        if (::rename(temp_.c_str(), path_.c_str()) != 0) fail(std::strerror(errno));
    } else {
        // link() refuses a name that appeared meanwhile.
        if (::link(temp_.c_str(), path_.c_str()) != 0) {
            if (errno == EEXIST) fail("the file exists (give --overwrite to replace it)");
            fail(std::strerror(errno));
        }
        ::unlink(temp_.c_str());
    }
    // Set only after the file has its name; until then a throw leaves the temporary file to the
    // destructor.
    committed_ = true;
}

void OutputFile::fail(const std::string& what) const {
    throw std::runtime_error("cannot write " + name_ + ": " + what);
}

}  // namespace exporter

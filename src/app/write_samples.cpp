// Writing the built-in weeks to files: checked first (the directory, made
// when it does not exist and its parent does, as mkdir makes it; no file in
// the way), then each file created exclusively, so that a file that appears
// meanwhile is not written over either. A failure takes back what was made,
// the directory too.
#include "app/write_samples.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "files/builtin_weeks.h"

namespace app {
namespace {

std::string path_in(const std::string& directory, std::string_view name) {
    return directory + "/" + std::string(name);
}

// Writes all of bytes to fd; false (errno set) on a failure.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Creates `path` (never over anything there) holding bytes; "" or the problem.
std::string create_file(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    bool ok = write_all(fd, bytes);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) return {};
    ::unlink(path.c_str());
    return std::strerror(err);
}

}  // namespace

std::string write_samples(const std::string& directory) {
    struct stat st {};
    bool made = false;  // the directory is ours to take back
    if (::stat(directory.c_str(), &st) != 0) {
        if (errno != ENOENT || ::mkdir(directory.c_str(), 0777) != 0)
            return "cannot write the sample weeks to " + directory + ": " + std::strerror(errno);
        made = true;
    } else if (!S_ISDIR(st.st_mode)) {
        return "cannot write the sample weeks to " + directory + ": Not a directory";
    }

    std::string in_the_way;
    for (const files::BuiltinWeek& week : files::builtin_weeks()) {
        const std::string path = path_in(directory, week.name);
        if (::lstat(path.c_str(), &st) == 0) in_the_way += (in_the_way.empty() ? "" : " and ") + path;
    }
    if (!in_the_way.empty())
        return in_the_way + (in_the_way.find(" and ") == std::string::npos ? " exists" : " exist") +
               " (the sample weeks are never written over a file; nothing written)";

    std::vector<std::string> written;
    for (const files::BuiltinWeek& week : files::builtin_weeks()) {
        const std::string path = path_in(directory, week.name);
        const std::string problem = create_file(path, week.bytes);
        if (!problem.empty()) {
            for (const auto& done : written) ::unlink(done.c_str());
            if (made) ::rmdir(directory.c_str());
            return "cannot write " + path + ": " + problem + " (nothing written)";
        }
        written.push_back(path);
    }
    return {};
}

}  // namespace app

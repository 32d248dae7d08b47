// Taking a schedule file's bytes from the file system.
#include "files/schedule_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "files/file_error.h"

namespace files {

std::string read_file_bytes(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        if (errno == ENOENT) throw FileError(path, "file not found");
        throw FileError(path, std::string("cannot open the file (") + std::strerror(errno) + ")");
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, n);
        if (bytes.size() > max_file_size)
            throw FileError(path, "file is larger than " + std::to_string(max_file_size) + " bytes");
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file.get()))
        throw FileError(path, std::string("cannot read the file (") + std::strerror(errno) + ")");
    return bytes;
}

}  // namespace files

// The file an export writes: a temporary file beside its destination,
// moved into place only when it is complete, so that a failed write or
// encode leaves no partial file (and an existing file, replaced only with
// overwrite, stays as it was until then).
#pragma once

#include <span>
#include <string>

namespace exporter {

class OutputFile {
public:
    // Refuses an existing name unless overwrite (and anything but a regular
    // file always), then creates the temporary file. Throws
    // std::runtime_error "cannot write PATH: reason".
    // `name` stands for the file in messages (the path by default).
    OutputFile(std::string path, bool overwrite, std::string name = {});
    // Removes the temporary file unless committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The temporary file's descriptor (-1 once released) and path.
    int fd() const { return fd_; }
    const std::string& temp_path() const { return temp_; }
    const std::string& path() const { return path_; }
    // Hands the descriptor over to another owner (which closes it).
    int release_fd();
    // Writes all the bytes; throws on a failure.
    void write(std::span<const unsigned char> bytes);
    // Closes the file and moves it to its name; throws on a failure.
    void commit();
    // Throws std::runtime_error "cannot write PATH: what".
    [[noreturn]] void fail(const std::string& what) const;

private:
    std::string path_;
    std::string name_;
    bool overwrite_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace exporter

// Opening a schedule file and taking its bytes, for the pure reader.
#pragma once

#include <cstddef>
#include <string>

namespace files {

// Schedule files are small; anything larger is not one.
inline constexpr std::size_t max_file_size = 1 << 20;

// Returns the contents of the file at `path`; throws FileError naming it
// when it does not exist, is not a regular file (a directory, a FIFO, a
// device), cannot be read or is larger than max_file_size. Never blocks
// waiting for a writer.
std::string read_file_bytes(const std::string& path);

}  // namespace files

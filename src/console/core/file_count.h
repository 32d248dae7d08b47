// Counting the directory entries that match a wildcard pattern.
#pragma once

#include <string_view>

namespace console {

// True when name matches pattern, where "*" matches any run of characters
// and "?" any one character. Case-sensitive, as the file system is.
bool wildcard_match(std::string_view pattern, std::string_view name);

// Number of entries that are not directories in the pattern's directory
// (the current one when the pattern has no "/") whose names match its last
// component. 0 for an empty pattern, one over 64 characters, and every error.
int file_count(std::string_view pattern);

}  // namespace console

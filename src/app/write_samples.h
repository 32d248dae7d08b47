// --write-samples DIR: the built-in weeks written out as files, for a user
// to start editing weeks of their own from them.
#pragma once

#include <string>

namespace app {

// Writes every built-in week into `directory` under its own name. Never
// writes over an existing file (or a link), and on any failure removes
// what it wrote, so that nothing is left half-written. Returns "" when
// done, else one line naming the path and the problem.
std::string write_samples(const std::string& directory);

}  // namespace app

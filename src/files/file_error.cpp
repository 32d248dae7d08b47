// The schedule file error and the one-line report it carries.
#include "files/file_error.h"

#include <utility>

#include "files/schedule_fields.h"

namespace files {
namespace {

// "09-09-99.SCH: line 12, field 8 (cell code, person 3, Monday): empty cell code"
std::string field_message(const std::string& file, int line, int field, const std::string& entry,
                          const std::string& problem) {
    std::string where = file + ": line " + std::to_string(line) + ", field " + std::to_string(field) +
                        " (" + std::string(field_name(field));
    if (!entry.empty()) where += ", " + entry;
    return where + "): " + problem;
}

}  // namespace

FileError::FileError(std::string file, std::string problem)
    : std::runtime_error(file + ": " + problem), file_(std::move(file)), problem_(std::move(problem)) {}

FileError::FileError(std::string file, int line, int field, const std::string& entry, std::string problem)
    : std::runtime_error(field_message(file, line, field, entry, problem)),
      file_(std::move(file)),
      line_(line),
      field_(field),
      problem_(std::move(problem)) {}

}  // namespace files

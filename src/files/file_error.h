// The error that ends the program when a schedule file cannot be opened or
// holds something the model cannot take: its message names the file, the
// place (line and field) and what was wrong, on one line.
#pragma once

#include <stdexcept>
#include <string>

namespace files {

class FileError : public std::runtime_error {
public:
    // An error of the whole file (it cannot be opened or is too large).
    FileError(std::string file, std::string problem);
    // An error at one field: field is its number in the file's field order
    // (1 to 15), entry says which person, shift, day, message or station.
    FileError(std::string file, int line, int field, const std::string& entry, std::string problem);

    const std::string& file() const { return file_; }
    int line() const { return line_; }      // 0 for an error of the whole file
    int field() const { return field_; }    // 0 for an error of the whole file
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    int line_ = 0;
    int field_ = 0;
    std::string problem_;
};

}  // namespace files

// Reading a schedule file field by field from a buffer of its bytes. Blanks
// before a field are skipped; a field that begins with a double quotation
// mark runs to the next one (commas and line ends inside are kept, the marks
// are not); any other field ends at the next comma or line end (CR, LF or
// CR LF), which is consumed, and keeps any blanks before it. Text fields
// hold at most 255 characters; an integer field is read from the start of
// its text: a whole number of 16 bits, which only blanks may follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace files {

// A field that cannot be read: what was wrong and the line it stands on.
class FieldError : public std::runtime_error {
public:
    FieldError(std::string problem, int line);
    const std::string& problem() const { return problem_; }
    int line() const { return line_; }

private:
    std::string problem_;
    int line_;
};

inline constexpr std::size_t max_text_length = 255;

class FieldReader {
public:
    // Reads from `bytes`, which end at a DOS end-of-file mark (Ctrl-Z) if one is there.
    explicit FieldReader(std::string_view bytes);

    // True when nothing but blanks and line ends remains: the next read
    // would run past the end.
    bool at_end() const;
    // Reads one text field; throws FieldError past the end, for an
    // unterminated quotation, text after a closing mark, or over 255 characters.
    std::string read_text();
    // Reads one integer field: an optional sign and decimal digits in the
    // range -32768 to 32767, then only blanks; throws FieldError otherwise.
    std::int16_t read_integer();
    // Line (from 1) on which the last field read began, or where the reader
    // stands before the first read.
    int line() const { return field_line_; }

private:
    bool is_line_end(std::size_t at) const;
    void skip_line_end();
    void skip_blanks();
    std::string read_field(bool number);
    std::string read_quoted();
    std::string read_plain(bool number);

    std::string_view bytes_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int field_line_ = 1;
    std::size_t data_end_ = 0;  // one past the last character that is not a blank or line end
    int last_line_ = 1;
};

// A field's value made safe for a one-line report: printable characters
// kept, others as \xNN, cut to `limit` characters with "..." after.
std::string printable(std::string_view value, std::size_t limit = 24);

}  // namespace files

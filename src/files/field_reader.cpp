// The field reader: the rules by which a schedule file's bytes divide
// into text and integer fields, and the faults it reports with their line.
#include "files/field_reader.h"

#include <utility>

namespace files {
namespace {

constexpr char end_of_file_mark = '\x1a';  // Ctrl-Z, the DOS end-of-file mark

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

FieldError::FieldError(std::string problem, int line)
    : std::runtime_error("line " + std::to_string(line) + ": " + problem), problem_(std::move(problem)), line_(line) {}

bool FieldReader::is_line_end(std::size_t at) const {
    return at < bytes_.size() && (bytes_[at] == '\r' || bytes_[at] == '\n');
}

// Consumes one line end: CR, LF or CR LF.
void FieldReader::skip_line_end() {
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r') ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    ++line_;
}

void FieldReader::skip_blanks() {
    while (pos_ < bytes_.size() && is_blank(bytes_[pos_])) ++pos_;
}

FieldReader::FieldReader(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find(end_of_file_mark))) {
    // Where the data ends and on which line its last character stands.
    int line = 1;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        char c = bytes_[i];
        if (c == '\r' && i + 1 < bytes_.size() && bytes_[i + 1] == '\n') continue;
        if (c == '\r' || c == '\n') {
            ++line;
        } else if (!is_blank(c)) {
            data_end_ = i + 1;
            last_line_ = line;
        }
    }
}

bool FieldReader::at_end() const { return pos_ >= data_end_; }

// Reads a field from its opening quotation mark to the next one, then the
// comma or line end after it.
std::string FieldReader::read_quoted() {
    ++pos_;  // the opening mark
    const int start_line = line_;
    std::string value;
    for (;;) {
        if (pos_ >= bytes_.size()) throw FieldError("quotation mark not closed", start_line);
        char c = bytes_[pos_];
        if (c == '"') break;
        if (is_line_end(pos_)) {
            // Keep the line end as written, count it once.
            value += c;
            ++pos_;
            if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') value += bytes_[pos_++];
            ++line_;
        } else {
            value += c;
            ++pos_;
        }
        if (value.size() > max_text_length) throw FieldError("text longer than 255 characters", start_line);
    }
    ++pos_;  // the closing mark
    skip_blanks();
    if (pos_ >= bytes_.size()) return value;
    if (bytes_[pos_] == ',') {
        ++pos_;
    } else if (is_line_end(pos_)) {
        skip_line_end();
    } else {
        throw FieldError("text after the closing quotation mark", line_);
    }
    return value;
}

// Reads a field up to the next comma or line end. Blanks before that end
// belong to a text; a number is its text up to them, so they neither count
// towards the length limit nor reach the number's reading.
std::string FieldReader::read_plain(bool number) {
    std::size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !is_line_end(pos_)) ++pos_;
    std::size_t end = pos_;
    if (number)
        while (end > start && is_blank(bytes_[end - 1])) --end;
    if (end - start > max_text_length) throw FieldError("text longer than 255 characters", line_);
    std::string value(bytes_.substr(start, end - start));
    if (pos_ < bytes_.size()) {
        if (bytes_[pos_] == ',')
            ++pos_;
        else if (is_line_end(pos_))
            skip_line_end();
    }
    return value;
}

std::string FieldReader::read_text() { return read_field(false); }

std::string FieldReader::read_field(bool number) {
    skip_blanks();
    field_line_ = line_;
    if (at_end()) {
        field_line_ = last_line_;
        throw FieldError("input past the end of the file", field_line_);
    }
    if (bytes_[pos_] == '"') return read_quoted();
    return read_plain(number);
}

std::int16_t FieldReader::read_integer() {
    const std::string text = read_field(true);
    if (text.empty()) throw FieldError("no number where one is due", field_line_);
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) throw FieldError("\"" + printable(text) + "\" is not a whole number", field_line_);
    long value = 0;
    bool too_big = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            throw FieldError("\"" + printable(text) + "\" is not a whole number", field_line_);
        if (!too_big) {
            value = value * 10 + (c - '0');
            if (value > 32768) too_big = true;
        }
    }
    if (negative) value = -value;
    if (too_big || value < -32768 || value > 32767)
        throw FieldError(printable(text) + " is outside -32768 to 32767", field_line_);
    return static_cast<std::int16_t>(value);
}

std::string printable(std::string_view value, std::size_t limit) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t shown = 0;
    for (char ch : value) {
        if (shown == limit) return out + "...";
        auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        ++shown;
    }
    return out;
}

}  // namespace files

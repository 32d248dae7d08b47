/*
 * Turns the text of a recording into lists of events and stops at the first thing that does not
 * fit. The header gets only a check of its first and last characters, while each later line must
 * match one exact spelling, spaces included. read_cast finds the time and the kind, then
 * read_json_string decodes the data and moves the caller's index past the closing quote. Events
 * read before a problem stay in the result, so a filled list alone does not mean a valid
 * recording.
 */
#include "cast_reader.h"

#include <sstream>

#include "console/core/cp437.h"

namespace dptest {
namespace {

// Reads a JSON string literal at s[i] (the opening quote) into bytes.
bool read_json_string(const std::string& s, std::size_t& i, std::string& out) {
    if (i >= s.size() || s[i] != '"') return false;
    for (++i; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20) return false;  // raw controls are not JSON
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                // With i on the u, the four digits end at i + 4, which must exist; the later i +=
                // 4 rests on the last digit and the loop's ++i steps past it.
                if (i + 4 >= s.size()) return false;
                const auto cp = static_cast<char32_t>(std::stoul(s.substr(i + 1, 4), nullptr, 16));
                if (cp >= 0xD800 && cp <= 0xDFFF) return false;  // the recorder never needs surrogates
                console::append_utf8(out, cp);
                i += 4;
                break;
            }
            default: return false;
        }
    }
    return false;
}

}  // namespace

Cast read_cast(const std::string& text) {
    Cast cast;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, cast.header) || cast.header.empty() || cast.header.front() != '{' || cast.header.back() != '}') {
        cast.error = "no header line";
        return cast;
    }
    while (std::getline(in, line)) {
        Event e{};
        std::size_t used = 0;
        if (line.size() < 2 || line[0] != '[') {
            cast.error = "not an event: " + line.substr(0, 40);
            return cast;
        }
        try {
            e.time = std::stod(line.substr(1), &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // The negated comparison refuses NaN as well as negative times.
        if (used == 0 || !(e.time >= 0)) {
            cast.error = "bad time: " + line.substr(0, 40);
            return cast;
        }
        // For [0.5, "o", "hi"] used is 3, so i is 4, the comma; the separator's 7 characters bring
        // it to 11, the opening quote. Both separators have the same length, so one addition
        // serves either kind.
        std::size_t i = 1 + used;
        const std::string output = ", \"o\", ";
        const std::string marker = ", \"m\", ";
        const bool is_output = line.compare(i, output.size(), output) == 0;
        if (!is_output && line.compare(i, marker.size(), marker) != 0) {
            cast.error = "neither an output nor a marker event: " + line.substr(0, 40);
            return cast;
        }
        i += output.size();
        if (!read_json_string(line, i, e.data) || line.substr(i) != "]") {
            cast.error = "bad data string: " + line.substr(0, 40);
            return cast;
        }
        (is_output ? cast.events : cast.markers).push_back(std::move(e));
    }
    // getline also accepts a last line without its newline, so the text itself is checked; it
    // cannot be empty here, as the header was not.
    if (text.back() != '\n') cast.error = "the last line is cut short";
    return cast;
}

}  // namespace dptest

// Reading an asciicast v2 recording back, strictly: one JSON header
// object, then `[time, "o", data]` lines (and `[time, "m", label]` marker
// lines) whose strings are valid JSON; the first line that is not is
// reported, so a test can tell a cut or corrupt recording from a whole one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dptest {

struct Event {
    double time;
    std::string data;
    char kind = 'o';
};

struct Cast {
    std::string header;
    std::vector<Event> events;
    std::string error;  // first problem met while reading, "" when valid
};

// Reads a JSON string literal at s[i] (the opening quote) into bytes,
// leaving i behind its closing quote; false when it is not valid.
bool read_json_string(const std::string& s, std::size_t& i, std::string& out);
// Parses a recording.
Cast read_cast(const std::string& text);

}  // namespace dptest

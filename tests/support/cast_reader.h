// Test support: an asciicast v2 recording read back, strictly: one header
// object, then output events `[time, "o", data]` and marker events
// `[time, "m", label]`; anything else is an error.
#pragma once

#include <string>
#include <vector>

namespace dptest {

struct Event {
    double time;
    std::string data;
};

struct Cast {
    std::string header;
    std::vector<Event> events;   // output events, in order
    std::vector<Event> markers;  // marker events (data holds the label), in order
    std::string error;           // first problem met while reading, "" when valid
};

// Parses the text of a recording.
Cast read_cast(const std::string& text);

}  // namespace dptest

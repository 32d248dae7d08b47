// What terminals answer to a request for their attributes ("ESC [ c"), as
// their documentation and users' reports give them, and made-up answers of
// any length, as a test's far end sends them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dptest {

struct TerminalAnswer {
    std::string name;  // a test name: letters and digits only
    std::string bytes;
};

// An answer of exactly `length` bytes (at least 7): "ESC [ ? 64", then
// parameters "; 22" up to the length, then "c".
inline std::string made_up_answer(std::size_t length) {
    std::string params = "64";
    while (params.size() + 3 <= length - 4) params += ";22";
    while (params.size() < length - 4) params += "1";
    return "\x1b[?" + params + "c";
}

inline const std::vector<TerminalAnswer>& terminal_answers() {
    static const std::vector<TerminalAnswer> all = {
        {"xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},  // 35 bytes: a VT420 and its features
        {"VTE", "\x1b[?65;1;9c"},
        {"kitty", "\x1b[?62;c"},
        {"st", "\x1b[?6c"},
        {"tmux", "\x1b[?1;2c"},
        {"GNUscreen", "\x1b[?1;2c"},
        {"LinuxConsole", "\x1b[?6c"},
        {"VT100", "\x1b[?1;2c"},  // with the advanced video option
        {"MadeUp64", made_up_answer(64)},
        {"MadeUp200", made_up_answer(200)},
    };
    return all;
}

}  // namespace dptest

// Requests for a terminal's attributes ("ESC [ c") in what a program wrote,
// as the reader on a pseudo-terminal's master side sees them, so that it
// can answer each one once as a terminal does, however its reads cut the
// stream.
#pragma once

#include <cstddef>
#include <string_view>

namespace dptest {

inline constexpr std::string_view attribute_request = "\x1b[c";
// The answer a VT220-like terminal gives.
inline constexpr std::string_view attribute_answer = "\x1b[?62;22c";

// How many requests in `output` end at or after `from`: those that the
// bytes from `from` on completed (all of them for `from` 0).
inline std::size_t attribute_requests(std::string_view output, std::size_t from = 0) {
    const std::size_t overlap = attribute_request.size() - 1;
    std::size_t n = 0;
    for (std::size_t at = output.find(attribute_request, from > overlap ? from - overlap : 0);
         at != std::string_view::npos; at = output.find(attribute_request, at + 1))
        ++n;
    return n;
}

}  // namespace dptest

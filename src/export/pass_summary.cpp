/*
 * Collects a pass's events into plain lists, turning sentences from code page 437 into trimmed
 * UTF-8.
 */
#include "export/pass_summary.h"

#include "console/core/cp437.h"

namespace exporter {

void PassSummary::frame(const console::Screen&, std::int64_t tick) {
    if (!first_tick) first_tick = tick;
    end_tick = tick;
}

void PassSummary::sentence(std::int64_t tick, std::string_view text) {
    std::string utf8;
    for (char c : text) console::append_utf8(utf8, console::cp437_to_unicode(static_cast<std::uint8_t>(c)));
    // Only spaces are trimmed, and a sentence of nothing else is not recorded: "  Hi " keeps 2
    // characters from index 2.
    const auto first = utf8.find_first_not_of(' ');
    if (first == std::string::npos) return;
    utf8 = utf8.substr(first, utf8.find_last_not_of(' ') - first + 1);
    sentences.push_back({tick, std::move(utf8)});
}

}  // namespace exporter

/*
 * Prints rows as a Markdown table in two passes: the first finds each column's widest cell,
 * headings included, and the second pads every cell to that width.
 */
#include "table.h"

#include <algorithm>
#include <array>

namespace bench {

void print_table(const std::vector<Row>& rows, std::FILE* out) {
    const std::array<std::string, 6> head = {"Figure", "Ours", "Target", "Comparison", "Ratio", "Verdict"};
    std::array<std::size_t, 6> width{};
    // The order must match `head`, since cells and headings are paired by position alone.
    auto fields = [](const Row& r) {
        return std::array<std::string, 6>{r.figure, r.ours, r.target, r.comparison, r.ratio, r.verdict};
    };
    for (std::size_t i = 0; i < head.size(); ++i) width[i] = head[i].size();
    for (const Row& r : rows) {
        const auto f = fields(r);
        for (std::size_t i = 0; i < f.size(); ++i) width[i] = std::max(width[i], f[i].size());
    }
    auto line = [&](const std::array<std::string, 6>& f) {
        std::fputs("|", out);
        for (std::size_t i = 0; i < f.size(); ++i)
            std::fprintf(out, " %-*s |", static_cast<int>(width[i]), f[i].c_str());
        std::fputs("\n", out);
    };
    line(head);
    std::array<std::string, 6> rule;
    // Markdown needs this row of dashes under the headings to recognise a table.
    for (std::size_t i = 0; i < rule.size(); ++i) rule[i] = std::string(width[i], '-');
    line(rule);
    for (const Row& r : rows) line(fields(r));
}

}  // namespace bench

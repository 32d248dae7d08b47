// The results table: one row per figure, with its target, its comparison
// and the ratio between them, printed as Markdown so that the same text
// reads on a terminal and goes into the documentation as it is.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Row {
    std::string figure;      // what was measured
    std::string ours;        // the measured value
    std::string target;      // the target it is held to ("" = none)
    std::string comparison;  // the measured comparison, named
    std::string ratio;       // ours / comparison
    std::string verdict;     // "met", "MISSED" or "info"
};

// "met" or "MISSED".
inline std::string verdict(bool met) { return met ? "met" : "MISSED"; }

// Prints the rows as a Markdown table.
void print_table(const std::vector<Row>& rows, std::FILE* out);

}  // namespace bench

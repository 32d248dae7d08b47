// Small statistics for the benchmarks: percentiles of a sample, and the
// formatting of figures for the results table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Summary {
    double median = 0;
    double p99 = 0;
    double worst = 0;
    std::size_t count = 0;
};

// Median, 99th percentile (nearest rank) and maximum of a sample.
Summary summarize(std::vector<double> values);

// A number with `decimals` digits after the point.
std::string fixed(double value, int decimals);

}  // namespace bench

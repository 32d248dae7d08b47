// The progress bar of an export on standard error, when that is a
// terminal: how far through the pass, and the chapter's name. Nothing is
// written otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace exporter {

class Progress {
public:
    // For a pass from tick `first` to tick `end`; shown only when enabled.
    Progress(bool enabled, std::int64_t first, std::int64_t end) : enabled_(enabled), first_(first), end_(end) {}
    // Clears the bar.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void chapter(std::string_view label) { label_ = label; shown_ = -1; }
    // Redraws the bar when its width's share or the chapter has changed.
    void at(std::int64_t tick);

    // The bar's line for a share (0 to 1) and a label, for the tests.
    static std::string line(double share, std::string_view label);

private:
    bool enabled_;
    std::int64_t first_, end_;
    std::string label_;
    int shown_ = -1;  // the hundredths shown
};

}  // namespace exporter

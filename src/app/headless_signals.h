// The signals that end a headless run or an export, noted while it lives
// (the former actions put back after). They are only noted; the run ends
// at the next present, by an exception, so that a buffered recording is
// written out and ends as every recording does, and a partial export is
// removed.
#pragma once

#include <csignal>
#include <vector>

namespace app {

class HeadlessSignals {
public:
    HeadlessSignals();
    ~HeadlessSignals();
    HeadlessSignals(const HeadlessSignals&) = delete;
    HeadlessSignals& operator=(const HeadlessSignals&) = delete;
    // The signal noted, 0 if none.
    int noted() const;
    // Throws console::Interrupted when a signal was noted.
    void check() const;

private:
    std::vector<int> signals_;
    std::vector<struct sigaction> old_;
};

}  // namespace app

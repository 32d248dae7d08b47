// The far end of a slow or jittery link, as a test's reader of a
// pseudo-terminal plays it: every request for the terminal's attributes
// read from the program is answered after a delay (the delays taken in
// turn, each answer leaving no sooner than the one before it, as a link
// keeps their order), in pieces with a gap between them.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attribute_requests.h"

namespace dptest {

struct FarEnd {
    std::string answer = std::string(attribute_answer);
    std::vector<int> delays_ms = {0};    // from a request read to its answer, in turn
    std::vector<std::size_t> cuts = {};  // where the answer is cut into pieces (ascending)
    int gap_ms = 0;                      // between its pieces
};

class AnsweringFarEnd {
public:
    using Clock = std::chrono::steady_clock;
    explicit AnsweringFarEnd(FarEnd link) : link_(std::move(link)) {}

    // The program's output so far, of which the bytes from `from` on are new.
    void read(std::string_view output, std::size_t from);
    // When the next piece is due, if one waits.
    std::optional<Clock::time_point> next_due() const;
    // Writes the pieces that are due to the terminal's master side.
    void send_due(int master);
    // Whether an answer was asked for and has not gone out whole.
    bool in_flight() const { return !pieces_.empty(); }
    // How many requests were read.
    std::size_t requests() const { return requests_; }

private:
    struct Piece {
        Clock::time_point due;
        std::string bytes;
    };
    FarEnd link_;
    std::deque<Piece> pieces_;
    Clock::time_point last_due_{};
    std::size_t requests_ = 0;
};

}  // namespace dptest

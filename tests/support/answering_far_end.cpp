/*
 * Plays the terminal at the other end of a slow link, answering attribute requests late and in
 * fragments as link_ prescribes. read() queues timed pieces in pieces_, next_due() tells when the
 * front one is wanted, and send_due() writes those whose time has come.
 */
#include "answering_far_end.h"

#include <unistd.h>

#include <algorithm>

namespace dptest {

void AnsweringFarEnd::read(std::string_view output, std::size_t from) {
    const auto now = Clock::now();
    for (std::size_t k = attribute_requests(output, from); k > 0; --k) {
        const int delay = link_.delays_ms.empty() ? 0 : link_.delays_ms[requests_ % link_.delays_ms.size()];
        ++requests_;
        // Starting no earlier than the previous answer's last piece keeps pieces_ in due order, so
        // looking at the front is enough.
        auto due = std::max(now + std::chrono::milliseconds(delay), last_due_);
        std::size_t at = 0;
        // Cuts are offsets into the answer: 2 and 5 split eight bytes into 2, 3 and 3.
        for (std::size_t cut : link_.cuts) {
            if (cut <= at || cut >= link_.answer.size()) continue;
            pieces_.push_back({due, link_.answer.substr(at, cut - at)});
            at = cut;
            due += std::chrono::milliseconds(link_.gap_ms);
        }
        pieces_.push_back({due, link_.answer.substr(at)});
        last_due_ = due;
    }
}

std::optional<AnsweringFarEnd::Clock::time_point> AnsweringFarEnd::next_due() const {
    if (pieces_.empty()) return std::nullopt;
    return pieces_.front().due;
}

void AnsweringFarEnd::send_due(int master) {
    const auto now = Clock::now();
    while (!pieces_.empty() && pieces_.front().due <= now) {
        const std::string& b = pieces_.front().bytes;
        if (write(master, b.data(), b.size()) != static_cast<ssize_t>(b.size())) return;
        pieces_.pop_front();
    }
}

}  // namespace dptest

#include "console/terminal/link_pacer.h"

#include <algorithm>

namespace console {

LinkPacer::Verdict LinkPacer::wrote(std::size_t accepted, bool refused, std::int64_t now) {
    switch (state_) {
        case State::free:
            if (refused) start_measuring(now);
            return Verdict::none;
        case State::measuring:
            taken_ += accepted;
            if (!refused) {
                // No refusal for a while: the reader caught up, it was a
                // pause and not a slow link.
                if (now - refused_at_ >= caught_up_ns) state_ = State::free;
                return Verdict::none;
            }
            // Full again: what the reader freed between the two refusals
            // is what the link carried meanwhile.
            if (now - full_since_ < measure_ns || taken_ == 0) {
                refused_at_ = now;
                return Verdict::none;
            }
            rate_ = static_cast<double>(taken_) * 1e9 / static_cast<double>(now - full_since_);
            state_ = State::paced;
            queued_ = 0;
            queued_at_ = now;
            held_at_ = now;
            return Verdict::discard_and_repaint;
        case State::paced:
            if (refused) {
                start_measuring(now);  // more was in flight than the rate said: time it again
                return Verdict::none;
            }
            queued_ = in_flight(now) + static_cast<double>(accepted);
            queued_at_ = now;
            return Verdict::none;
    }
    return Verdict::none;
}

void LinkPacer::start_measuring(std::int64_t now) {
    state_ = State::measuring;
    full_since_ = now;
    refused_at_ = now;
    taken_ = 0;
}

void LinkPacer::discarded(std::size_t left, std::int64_t now) {
    queued_ = static_cast<double>(left);
    queued_at_ = now;
    held_at_ = now;
}

double LinkPacer::in_flight(std::int64_t now) const {
    const double gone = static_cast<double>(now - queued_at_) / 1e9 * rate_ * margin;
    return std::max(queued_ - gone, 0.0);
}

bool LinkPacer::may_send(std::int64_t now) {
    if (state_ != State::paced) return true;
    const double left = in_flight(now);
    if (left <= 0 && now - held_at_ >= idle_ns) {
        state_ = State::free;  // the program has asked less than the link takes for a while
        return true;
    }
    if (left <= rate_ * budget_seconds) return true;
    held_at_ = now;
    return false;
}

std::optional<std::int64_t> LinkPacer::next_send_ns(std::int64_t now) const {
    if (state_ != State::paced) return std::nullopt;
    const double over = in_flight(now) - rate_ * budget_seconds;
    if (over <= 0) return now;
    return now + static_cast<std::int64_t>(over / (rate_ * margin) * 1e9) + 1;
}

}  // namespace console

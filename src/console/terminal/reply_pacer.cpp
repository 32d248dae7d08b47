#include "console/terminal/reply_pacer.h"

#include <algorithm>

namespace console {

void ReplyPacer::sent(std::size_t bytes) {
    unanswered_ += bytes;
    if (awaiting_) since_request_ += bytes;
}

bool ReplyPacer::ask_due(std::int64_t now) {
    give_up_if_due(now);
    if (awaiting_) return false;
    // While frames wait for answers every frame asks, so that its answer
    // lets the next one go.
    return slow_ ? unanswered_ > 0 : unanswered_ >= probe_gap;
}

void ReplyPacer::asked(std::int64_t now) {
    awaiting_ = true;
    asked_at_ = now;
    unanswered_ += request.size();
    asked_bytes_ = unanswered_;
    since_request_ = 0;
}

void ReplyPacer::answered(std::int64_t now) {
    if (!awaiting_) return;  // an answer to a request given up on
    const std::int64_t took = now - asked_at_;
    quickest_ = quickest_ ? std::min(*quickest_, took) : took;
    answers_ = true;
    awaiting_ = false;
    unanswered_ = since_request_;
    since_request_ = 0;
    if (took > *quickest_ + queue_allowance_ns) {
        if (!slow_) held_at_ = now;
        slow_ = true;
        // The link was busy with the bytes before the request all the while
        // (a few bytes say more of the way back than of the link).
        if (asked_bytes_ >= min_frame_bytes && took > 0) {
            const double sample = static_cast<double>(asked_bytes_) * 1e9 / static_cast<double>(took);
            rate_ = rate_ > 0 ? 0.7 * rate_ + 0.3 * sample : sample;
        }
    } else if (slow_ && now - held_at_ >= settle_ns) {
        slow_ = false;  // the program has asked less than the link takes for a while
    }
}

bool ReplyPacer::may_send(std::int64_t now) {
    give_up_if_due(now);
    if (!answers_ || !awaiting_) return true;
    if (!slow_ && now - asked_at_ > *quickest_ + queue_allowance_ns) slow_ = true;
    // Keeping up, a frame waits only behind a probe_gap of bytes already
    // sent after the request; otherwise it waits for the answer.
    if (slow_ || since_request_ >= probe_gap) {
        held_at_ = now;
        return false;
    }
    return true;
}

std::size_t ReplyPacer::frame_budget() const {
    if (!answers_ || !slow_) return std::string_view::npos;
    return std::max(min_frame_bytes, static_cast<std::size_t>(rate_ * frame_seconds));
}

std::optional<std::int64_t> ReplyPacer::next_look_ns() const {
    if (!answers_ || !awaiting_) return std::nullopt;
    return asked_at_ + patience_ns;
}

void ReplyPacer::give_up_if_due(std::int64_t now) {
    if (!awaiting_ || now - asked_at_ < patience_ns) return;
    awaiting_ = false;
    answers_ = false;
    slow_ = false;
}

}  // namespace console

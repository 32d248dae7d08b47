#include "console/terminal/reply_pacer.h"

#include <algorithm>
#include <cmath>

namespace console {

void ReplyPacer::Profile::add(Send s) {
    if (count == profile_sends) {
        // The oldest two become one, at the later time.
        sends[1].bytes += sends[0].bytes;
        std::copy(sends.begin() + 1, sends.end(), sends.begin());
        --count;
    }
    sends[count++] = s;
}

void ReplyPacer::sent(std::size_t bytes, std::int64_t now) {
    if (bytes == 0) return;
    unanswered_ += bytes;
    if (awaiting_) {
        since_request_ += bytes;
        after_.add({now, bytes});
    } else {
        covered_.add({now, bytes});
    }
}

bool ReplyPacer::ask_due(std::int64_t now) {
    give_up_if_due(now);
    if (awaiting_) return false;
    if (probes_left_ > 0 && timing_alone()) return true;
    // Past the hold, a request at once: its answer lets the next frame go.
    return unanswered_ >= probe_gap || (answers_ && unanswered_ > hold_above());
}

void ReplyPacer::asked(std::int64_t now) {
    if (probes_left_ > 0 && timing_alone()) --probes_left_;
    covered_.add({now, request.size()});
    awaiting_ = true;
    asked_at_ = now;
    unanswered_ += request.size();
    asked_bytes_ = unanswered_;
    since_request_ = 0;
}

bool ReplyPacer::answered(std::int64_t now) {
    if (!awaiting_) return false;  // an answer to a request given up on
    const std::int64_t took = now - asked_at_;
    // Later than anything the link has shown: it is not what it was, and
    // the rates it showed before no longer hold.
    if (answers_ && took > overdue_after()) {
        sample_count_ = 0;
        next_sample_ = 0;
    }
    // The first answer's time holds the bytes of the first screen: the
    // next requests go alone, to time the way itself.
    if (!answers_ && !quickest_) probes_left_ = probes;
    answers_ = true;
    awaiting_ = false;
    last_took_ = took;
    quickest_ = quickest_ ? std::min(*quickest_, took) : took;
    slowest_ = std::max(slowest_, took);
    if (asked_bytes_ <= probe_bytes) {
        quickest_alone_ = quickest_alone_ ? std::min(*quickest_alone_, took) : took;
        slowest_alone_ = std::max(slowest_alone_, took);
    }
    if (asked_bytes_ >= rate_min_bytes) {
        const Sample sample{covered_, asked_at_, took};
        samples_[next_sample_] = sample;
        next_sample_ = (next_sample_ + 1) % rate_samples;
        sample_count_ = std::min(sample_count_ + 1, rate_samples);
    }
    rate_again();
    covered_ = after_;
    after_ = Profile{};
    unanswered_ = since_request_;
    since_request_ = 0;
    holding_ = holding_ && unanswered_ > hold_above();
    return true;
}

bool ReplyPacer::may_send(std::int64_t now) {
    give_up_if_due(now);
    if (!answers_) {
        holding_ = false;
    } else if (!overdue(now)) {
        // Beyond the hold; or an answer already twice as late as any seen,
        // with more than a little in flight: the link queues (or the
        // terminal has stopped, which the overdue time settles).
        const bool later_than_any = awaiting_ && now - asked_at_ > 2 * slowest_ + late_allowance_ns;
        holding_ = unanswered_ > hold_above() || (later_than_any && unanswered_ > floor_bytes);
    } else {
        // Overdue: frames go on, as fast as the link was last seen to carry
        // them (none held where it never came late).
        holding_ = busy_rate_ > 0 && now < drained_at();
    }
    return !holding_;
}

std::int64_t ReplyPacer::drained_at() const {
    const std::size_t above = hold_above();
    if (busy_rate_ <= 0 || unanswered_ <= above) return asked_at_;
    return asked_at_ + static_cast<std::int64_t>(static_cast<double>(unanswered_ - above) / busy_rate_ * 1e9);
}

std::int64_t ReplyPacer::explained(const Sample& s) const {
    return s.took - quickest_alone_.value_or(0) - spread_ns();
}

double ReplyPacer::rate_of(const Sample& s) const {
    const double crossing = static_cast<double>(std::max(explained(s), noise_ns)) / 1e9;
    // Seconds the bytes still queued at the request need at `rate`; the
    // fewer the faster the link, so the rate is found by halving.
    auto queued_for = [&](double rate) {
        double queued = 0;
        std::int64_t last = s.profile.sends[0].at;
        for (std::size_t i = 0; i < s.profile.count; ++i) {
            const Send& send = s.profile.sends[i];
            queued = std::max(0.0, queued - rate * static_cast<double>(send.at - last) / 1e9) + static_cast<double>(send.bytes);
            last = send.at;
        }
        queued = std::max(0.0, queued - rate * static_cast<double>(s.asked_at - last) / 1e9);
        return queued / rate;
    };
    double low = 1;
    double high = 1e9;
    for (int i = 0; i < 48; ++i) {
        const double mid = std::sqrt(low * high);
        (queued_for(mid) > crossing ? low : high) = mid;
    }
    return low;
}

void ReplyPacer::rate_again() {
    rate_ = 0;
    busy_rate_ = 0;
    // Newest first: the latest answer that came late (bytes were still
    // queued when its request went) gives the link's rate as it is now.
    for (std::size_t i = 0; i < sample_count_; ++i) {
        const Sample& s = samples_[(next_sample_ + rate_samples - 1 - i) % rate_samples];
        const double r = rate_of(s);
        rate_ = std::max(rate_, r);
        if (busy_rate_ == 0 && quickest_alone_ && explained(s) > noise_ns) busy_rate_ = r;
    }
}

std::int64_t ReplyPacer::spread_ns() const {
    return quickest_alone_ ? slowest_alone_ - *quickest_alone_ : 0;
}

double ReplyPacer::rate() const { return rate_; }

double ReplyPacer::latest_rate() const { return busy_rate_; }

std::size_t ReplyPacer::hold_above() const {
    // No answer has come late: nothing says the link queues at all.
    if (busy_rate_ == 0) return std::string_view::npos;
    const double carried = rate() * static_cast<double>(quickest_.value_or(0)) / 1e9;
    return std::max(floor_bytes, static_cast<std::size_t>(carried));
}

std::size_t ReplyPacer::frame_budget() const {
    // No answer has come late: nothing says any frame takes long to cross.
    if (!answers_ || busy_rate_ == 0) return std::string_view::npos;
    const std::size_t cut = std::max(min_frame_bytes, static_cast<std::size_t>(latest_rate() * cut_seconds));
    // A frame that fits under the hold goes whole, whatever the rate.
    const std::size_t above = hold_above();
    const std::size_t room = above - std::min(unanswered_, above);
    return std::max(cut, room);
}

std::int64_t ReplyPacer::overdue_after() const {
    std::int64_t expected = quickest_.value_or(0);
    if (const double r = latest_rate(); r > 0) expected += static_cast<std::int64_t>(static_cast<double>(asked_bytes_) / r * 1e9);
    return std::min(std::max(slowest_, expected) + overdue_margin_ns, longest_wait_ns);
}

std::optional<std::int64_t> ReplyPacer::next_look_ns(std::int64_t now) const {
    if (!answers_ || !awaiting_) return std::nullopt;
    const std::int64_t due = asked_at_ + overdue_after() + 1;
    return now < due ? due : std::max(now, drained_at());
}

void ReplyPacer::forget_request() {
    if (!awaiting_) return;
    awaiting_ = false;
    // What went after it is covered by nothing either.
    for (std::size_t i = 0; i < after_.count; ++i) covered_.add(after_.sends[i]);
    after_ = Profile{};
    since_request_ = 0;
}

void ReplyPacer::give_up_if_due(std::int64_t now) {
    if (!awaiting_ || now - asked_at_ < patience_ns) return;
    forget_request();
    answers_ = false;
    holding_ = false;
}

}  // namespace console

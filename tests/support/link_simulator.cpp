/*
 * Carries bytes between a pseudo-terminal and a simulated far end, holding each chunk until its
 * computed arrival time. DelayLine computes those times, one object for each direction, and
 * LinkProxy keeps a queue for each direction sorted by them. Nothing moves except inside run,
 * which delivers what is due, asks the caller whether to stop, sleeps until the next due time or
 * new output, and queues what it reads. Requests found in delivered output put answers in the
 * queue back to the program. All times are nanoseconds of the monotonic clock.
 */
#include "link_simulator.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <stdexcept>

#include "attribute_requests.h"

namespace dptest {
namespace {

std::int64_t monotonic_now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

constexpr std::int64_t ms_ns(double ms) { return static_cast<std::int64_t>(ms * 1e6); }

}  // namespace

DelayLine::DelayLine(const LinkModel& model, std::uint64_t seed, std::int64_t origin_ns)
    : model_(model), rng_(seed), stall_rng_(model.seed + 1000), stall_until_(origin_ns) {}

std::int64_t DelayLine::arrival(std::int64_t now_ns) {
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::int64_t t = now_ns + ms_ns(model_.latency_ms + share(rng_) * model_.jitter_ms);
    // A small jitter draw must not let a chunk overtake the one before. As t therefore never
    // falls, past stalls can be forgotten.
    t = std::max(t, last_);
    if (model_.stall_every_s > 0) {
        std::exponential_distribution<double> gap(1.0 / model_.stall_every_s);
        // The stalls up to this arrival, drawn one after the other.
        while (stall_until_ <= t) {
            stall_from_ = stall_until_ + static_cast<std::int64_t>(gap(stall_rng_) * 1e9);
            stall_until_ = stall_from_ + ms_ns(model_.stall_ms);
        }
        // After the loop t lies before stall_until_. With a stall from 2.0 s to 2.5 s, an arrival
        // at 2.2 s moves to 2.5 s and one at 1.9 s stays.
        if (t >= stall_from_) t = stall_until_;
    }
    last_ = t;
    return t;
}

LinkProxy::LinkProxy(int master_fd, const LinkModel& model)
    : master_(master_fd), model_(model), origin_ns_(monotonic_now()), forth_(model, model.seed, origin_ns_),
      back_(model, model.seed * 2 + 1, origin_ns_),
      drop_rng_(model.seed * 3 + 7) {}

// Only queues the keys; they are written during a later run.
void LinkProxy::type(const std::string& bytes) { send_back(bytes, monotonic_now(), true); }

void LinkProxy::send_back(const std::string& bytes, std::int64_t now, bool keys) {
    to_near_.push_back(Chunk{back_.arrival(now), bytes, keys});
}

void LinkProxy::answer_requests(std::size_t from, std::int64_t now) {
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (std::size_t n = attribute_requests(received_, from); n > 0; --n) {
        ++requests_;
        // A limit of 0 answers nothing, and a negative one sets no limit.
        if (model_.answer_limit >= 0 && answers_ >= static_cast<std::size_t>(model_.answer_limit)) continue;
        if (model_.drop_share > 0 && share(drop_rng_) < model_.drop_share) continue;
        ++answers_;
        const std::string answer(attribute_answer);
        if (model_.split_gap_ms > 0) {
            send_back(answer.substr(0, 1), now, false);
            // With a latency of 100 ms, no jitter and a gap of 50 ms, the ESC arrives at 100 and
            // the rest at 150. A key typed at 10 also waits until 150, behind the rest.
            send_back(answer.substr(1), now + ms_ns(model_.split_gap_ms), false);
        } else {
            send_back(answer, now, false);
        }
    }
}

bool LinkProxy::run(std::int64_t deadline_ns, const std::function<bool()>& until) {
    char buf[65536];
    for (;;) {
        std::int64_t now = monotonic_now();
        // What is due arrives: at the far end, then back at the program.
        std::size_t far = 0;
        while (far < to_far_.size() && to_far_[far].due <= now) {
            const std::size_t from = received_.size();
            received_ += to_far_[far].bytes;
            // Records the computed arrival, not the moment this loop woke up to handle it.
            deliveries_.push_back(Delivery{to_far_[far].due, received_.size()});
            answer_requests(from, now);
            ++far;
        }
        to_far_.erase(to_far_.begin(), to_far_.begin() + static_cast<std::ptrdiff_t>(far));
        std::size_t near = 0;
        while (!closed_ && near < to_near_.size() && to_near_[near].due <= now) {
            const std::string& b = to_near_[near].bytes;
            if (write(master_, b.data(), b.size()) != static_cast<ssize_t>(b.size()))
                throw std::runtime_error("cannot write to the pseudo-terminal");
            if (to_near_[near].keys) keys_arrived_ns_ = now;
            ++near;
        }
        to_near_.erase(to_near_.begin(), to_near_.begin() + static_cast<std::ptrdiff_t>(near));
        if (until && until()) return !closed_;
        if (now >= deadline_ns) return !closed_;
        // After the program closes its side, output still under way is delivered before run gives
        // up.
        if (closed_ && to_far_.empty()) return false;
        std::int64_t wake = deadline_ns;
        if (!to_far_.empty()) wake = std::min(wake, to_far_.front().due);
        if (!to_near_.empty()) wake = std::min(wake, to_near_.front().due);
        pollfd p{master_, POLLIN, 0};
        const std::int64_t left = std::max<std::int64_t>(wake - now, 0);
        // ppoll takes nanoseconds, where poll would round the wait to whole milliseconds.
        const timespec ts{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
        // A closed terminal would report a hang-up at once and turn the wait into a busy loop, so
        // it is no longer polled.
        const int n = closed_ ? ppoll(nullptr, 0, &ts, nullptr) : ppoll(&p, 1, &ts, nullptr);
        if (n <= 0 || closed_) continue;
        const ssize_t got = read(master_, buf, sizeof buf);
        // The wait may have been long, so the delay is counted from the read and not from the
        // start of the step.
        now = monotonic_now();
        if (got > 0)
            to_far_.push_back(Chunk{forth_.arrival(now), std::string(buf, static_cast<std::size_t>(got)), false});
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            closed_ = true;  // EIO: the program closed its side
    }
}

}  // namespace dptest

// A link between a program's pseudo-terminal and a terminal far away, for
// the tests and the bench: the proxy reads what the program writes from
// the master side and hands each chunk to the far end after the link's
// delay, in order; the far end answers requests for its attributes as a
// terminal does, and its answers and typed keys travel back the same way.
// The link has a constant latency, a uniform jitter and occasional stalls
// (nothing passes until the stall ends), and no bandwidth limit; the far
// end may split its answers in two, drop some or stop answering. The
// delays come from a seeded generator, so a model gives the same delays
// for the same chunks.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace dptest {

struct LinkModel {
    double latency_ms = 0;        // one way, every chunk
    double jitter_ms = 0;         // plus a uniform share of this
    double stall_every_s = 0;     // the mean time between stalls (0: none)
    double stall_ms = 0;          // how long each stall lasts
    int answer_limit = -1;        // answers given before the far end stops (-1: never)
    double split_gap_ms = 0;      // an answer's ESC goes this long before its rest (0: whole)
    double drop_share = 0;        // the share of requests left unanswered
    std::uint64_t seed = 1;
};

// One direction of the link: when each chunk given to it arrives. The
// stalls are drawn from `origin_ns` on, from the model's seed alone, so
// both directions of a link, and any line of the same model and origin,
// stall at the same times whatever they carry.
class DelayLine {
public:
    DelayLine(const LinkModel& model, std::uint64_t seed, std::int64_t origin_ns);
    // The arrival of a chunk given at now_ns (never before the one before).
    std::int64_t arrival(std::int64_t now_ns);

private:
    LinkModel model_;
    std::mt19937_64 rng_;
    std::mt19937_64 stall_rng_;
    std::int64_t last_ = 0;
    std::int64_t stall_from_ = 0;  // the next stall, once drawn
    std::int64_t stall_until_ = 0;
};

// A chunk the far end received: when, and where it ends in received().
struct Delivery {
    std::int64_t ns;
    std::size_t end;
};

class LinkProxy {
public:
    // master_fd: the master side of the program's pseudo-terminal (non-blocking).
    LinkProxy(int master_fd, const LinkModel& model);

    // Carries bytes both ways until the monotonic clock passes deadline_ns
    // or `until` (asked after each step) says to stop; false when the
    // program closed the terminal.
    bool run(std::int64_t deadline_ns, const std::function<bool()>& until = {});
    // Keys typed at the far end: they reach the program after the link's delay.
    void type(const std::string& bytes);

    const std::string& received() const { return received_; }
    const std::vector<Delivery>& deliveries() const { return deliveries_; }
    // When the link began (its stalls are drawn from then).
    std::int64_t origin_ns() const { return origin_ns_; }
    // Requests the far end saw, and answers it gave.
    std::size_t requests() const { return requests_; }
    std::size_t answers() const { return answers_; }
    // When the last typed keys reached the program (0: none yet).
    std::int64_t keys_arrived_ns() const { return keys_arrived_ns_; }

private:
    struct Chunk {
        std::int64_t due;
        std::string bytes;
        bool keys;
    };
    void answer_requests(std::size_t from, std::int64_t now);
    void send_back(const std::string& bytes, std::int64_t now, bool keys);

    int master_;
    LinkModel model_;
    std::int64_t origin_ns_;
    DelayLine forth_;
    DelayLine back_;
    std::mt19937_64 drop_rng_;
    std::vector<Chunk> to_far_;   // in order of arrival
    std::vector<Chunk> to_near_;  // in order of arrival
    std::string received_;
    std::vector<Delivery> deliveries_;
    std::size_t requests_ = 0;
    std::size_t answers_ = 0;
    std::int64_t keys_arrived_ns_ = 0;
    bool closed_ = false;
};

}  // namespace dptest

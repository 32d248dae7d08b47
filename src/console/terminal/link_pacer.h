// How many bytes a terminal may be given before it has shown the last
// ones. A pseudo-terminal tells its writer nothing of what its reader has
// not read yet (the kernel queues some 20 KB and TIOCOUTQ reads 0), so the
// pacer learns the link from the writes alone. At first everything goes
// out at once. When the kernel refuses bytes, the terminal is that far
// behind: the pacer keeps the queue full and counts the bytes the kernel
// takes until it refuses again at least measure_ns later; those are what
// the reader took meanwhile, which gives the link's rate (the kernel frees
// room in pieces of a KB or two, so a shorter look would mislead). What
// waits in the queue then is stale: the caller discards it and repaints
// the newest screen, and from then on a frame goes only when the bytes
// given before it should have reached the reader, so newer screens merge
// in our own buffer instead of queueing in the kernel. A refusal while
// pacing means the rate was guessed high and is timed again; a while with
// nothing held back returns to sending at once. Pure: times are passed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace console {

class LinkPacer {
public:
    // The least time between two refusals that the rate is timed over.
    static constexpr std::int64_t measure_ns = 500'000'000;
    // No refusal for this long while timing: the reader caught up.
    static constexpr std::int64_t caught_up_ns = 1'000'000'000;
    // Nothing held back for this long: the link keeps up, send at once.
    static constexpr std::int64_t idle_ns = 2'000'000'000;
    // The share of the timed rate that pacing counts on, so that an
    // estimate a little high does not let a backlog build up.
    static constexpr double margin = 0.9;
    // Bytes the pacer lets be in flight before a frame goes, in seconds of
    // the link's rate.
    static constexpr double budget_seconds = 0.02;

    // What the caller does after telling the pacer about a write.
    enum class Verdict { none, discard_and_repaint };

    // `accepted` bytes went in one flush of the terminal; `refused`: bytes
    // still wait because the kernel took no more. A discard is asked for
    // once the link is timed slow while its queue is full.
    Verdict wrote(std::size_t accepted, bool refused, std::int64_t now);
    // The caller discarded the queued bytes (they are no longer in flight)
    // and repaints; `left` bytes may still sit beyond reach of a discard.
    void discarded(std::size_t left, std::int64_t now);
    // Whether a new frame may go now; a false answer counts as holding back.
    bool may_send(std::int64_t now);
    // When a frame held back may go; none while not pacing.
    std::optional<std::int64_t> next_send_ns(std::int64_t now) const;
    // Forgets what it learnt (after a resume or a resize: a new start).
    void reset() { *this = LinkPacer{}; }

    bool pacing() const { return state_ == State::paced; }
    // The link's rate as timed, bytes a second (0 before it is timed).
    double rate() const { return rate_; }

private:
    enum class State { free, measuring, paced };
    // Bytes still in flight at `now`, as the rate says.
    double in_flight(std::int64_t now) const;

    State state_ = State::free;
    void start_measuring(std::int64_t now);

    // Measuring: when the queue was first found full, when it last was,
    // and the bytes the kernel took since the first.
    std::int64_t full_since_ = 0;
    std::int64_t refused_at_ = 0;
    std::size_t taken_ = 0;
    // Pacing.
    double rate_ = 0;
    double queued_ = 0;         // bytes in flight at queued_at_
    std::int64_t queued_at_ = 0;
    std::int64_t held_at_ = 0;  // when a frame was last held back
};

}  // namespace console

// Pacing by the terminal's own answers. Now and then a request for the
// terminal's attributes ("ESC [ c", which every terminal of the VT100 line
// answers with "ESC [ ? ... c") follows a frame; the answer comes once the
// terminal has shown every byte before it, wherever the bytes waited: in
// the kernel, in a remote login's buffers or on a slow line.
//
// What the answers show is the bytes in flight (sent and not yet covered
// by an answer), the quickest round trip, the spread of the latency itself
// (requests sent alone time it) and the link's rate: the bytes an answer
// covered over the part of its round trip they explain, the time it took
// less the quickest time and the spread. The bytes are those still queued
// at that rate when the request went, as they were sent, so that bytes
// that had time to cross before it count for nothing. The rate is the best
// of the last few answers, since latency that varies only ever makes an
// answer look slower.
//
// A frame is held back only while more is in flight than the link carries
// in its quickest round trip (never less than floor_bytes), once some
// answer has come late (bytes were still queued when its request went), or
// while the answer awaited is already twice as late as any seen: the link
// is queueing, and newer screens merge in the program instead. Latency
// alone, however long or variable, holds nothing. Holding ends as soon as
// an answer leaves little in flight. A big frame is cut between rows only
// when the latest late answer's rate says it would take well over a tick
// to cross.
//
// An answer later than the slowest round trip seen (or than its bytes
// need at the rate) plus a margin, at most longest_wait_ns, is overdue and
// holds nothing more: frames go on, as fast as the link was last seen to
// carry them where it ever came late, and the caller paces them by other
// means too until the answer comes. A terminal that has never answered, or
// leaves a request unanswered for patience_ns, is taken not to answer.
// Pure: times are passed in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

class ReplyPacer {
public:
    // The request, and the bytes between requests while little is in
    // flight (three bytes in a thousand).
    static constexpr std::string_view request = "\x1b[c";
    static constexpr std::size_t probe_gap = 1024;
    // Bytes that may always be in flight: some 70 ms of a 19,200-baud line.
    static constexpr std::size_t floor_bytes = 128;
    // Round trips within this of the quickest explain no bytes: the rate an
    // answer shows is taken over at least this long.
    static constexpr std::int64_t noise_ns = 10'000'000;
    // An answer awaited this much longer than twice any seen is late.
    static constexpr std::int64_t late_allowance_ns = 2'000'000;
    // Answers that covered fewer bytes say more of the way than of the link:
    // they time the round trip but not the rate.
    static constexpr std::size_t rate_min_bytes = 128;
    // The answers the rate is the best of.
    static constexpr std::size_t rate_samples = 16;
    // Answers that covered at most this many bytes time the way alone: how
    // far such answers come after the quickest is the latency's own spread,
    // which explains no bytes either. After the first answer, this many
    // requests go alone (three bytes each) to time it.
    static constexpr std::size_t probe_bytes = 64;
    static constexpr int probes = 8;
    // An answer later than the slowest round trip seen (or the time its
    // bytes need at the rate) by this much is overdue, and no wait for an
    // answer holds frames for longer than longest_wait_ns.
    static constexpr std::int64_t overdue_margin_ns = 250'000'000;
    static constexpr std::int64_t longest_wait_ns = 1'000'000'000;
    // No answer for this long: the terminal does not answer.
    static constexpr std::int64_t patience_ns = 5'000'000'000;
    // A frame that takes longer than this to cross at the rate (two ticks
    // of the PC's clock) is cut between rows after what crosses in this
    // long, never less than min_frame_bytes: the rows left go from the
    // newest screen in the next frame.
    static constexpr double cut_seconds = 0.11;
    static constexpr std::size_t min_frame_bytes = 128;

    // `bytes` went to the terminal (a frame, a repaint) at `now`.
    void sent(std::size_t bytes, std::int64_t now);
    // Whether a request should follow what was sent (or go alone); the
    // caller sends `request` and calls asked().
    bool ask_due(std::int64_t now);
    void asked(std::int64_t now);
    // An answer came; false when none was awaited (a stray).
    bool answered(std::int64_t now);
    // Whether a frame may go now as far as the answers say (an overdue
    // answer says nothing: the caller paces by other means meanwhile).
    bool may_send(std::int64_t now);
    // When a held frame must be looked at again if no answer comes.
    std::optional<std::int64_t> next_look_ns(std::int64_t now) const;
    // A request may have been thrown away unsent: its answer is not awaited.
    void forget_request();
    // Forgets everything (the terminal may be another one after a stop).
    void reset() { *this = ReplyPacer{}; }

    // Whether the terminal answers.
    bool answers() const { return answers_; }
    // Whether the answers pace the terminal now: it answers, and the
    // answer awaited is not overdue.
    bool paces(std::int64_t now) const { return answers_ && !overdue(now); }
    // Whether an answer is awaited, and whether it is overdue.
    bool awaiting() const { return awaiting_; }
    bool overdue(std::int64_t now) const { return answers_ && awaiting_ && now - asked_at_ > overdue_after(); }
    // Whether the last look held a frame back.
    bool holding() const { return holding_; }
    // Bytes sent and not yet covered by an answer.
    std::size_t in_flight() const { return unanswered_; }
    // Bytes that may be in flight before frames are held back (npos while
    // no answer has come late: nothing says the link queues).
    std::size_t hold_above() const;
    // The bytes a frame may take before it is cut (npos: no limit).
    std::size_t frame_budget() const;
    // The link's rate as the answers show it, bytes a second (0: unknown),
    // and as the latest answer that came late shows it (bytes queued on
    // the way when its request went, so that the link was busy with them
    // all along; 0: none).
    double rate() const;
    double latest_rate() const;
    // The quickest and slowest round trips seen (0 before any answer).
    std::int64_t quickest_ns() const { return quickest_.value_or(0); }
    std::int64_t slowest_ns() const { return slowest_; }
    // How much later than the quickest answers come with nothing to carry.
    std::int64_t spread_ns() const;
    // When the awaited request went.
    std::int64_t asked_ns() const { return asked_at_; }
    // The bytes the last answer covered and the time it took.
    std::size_t last_covered() const { return asked_bytes_; }
    std::int64_t last_took_ns() const { return last_took_; }

private:
    // Bytes sent at a time.
    struct Send {
        std::int64_t at;
        std::size_t bytes;
    };
    // The sends an answer covers, the oldest merged beyond this many.
    static constexpr std::size_t profile_sends = 32;
    struct Profile {
        std::array<Send, profile_sends> sends{};
        std::size_t count = 0;
        void add(Send s);
    };
    // An answer: how its bytes were sent, when its request went and how
    // long the answer took.
    struct Sample {
        Profile profile;
        std::int64_t asked_at;
        std::int64_t took;
    };
    // Whether a request now would time the way alone.
    bool timing_alone() const { return unanswered_ + request.size() <= probe_bytes; }
    // How long after its request an answer becomes overdue.
    std::int64_t overdue_after() const;
    // The part of an answer's round trip its bytes explain.
    std::int64_t explained(const Sample& s) const;
    // The rate at which a link that carried the sample's bytes in order
    // would have had the bytes still queued when the request went cross in
    // what the bytes explain (at least noise_ns).
    double rate_of(const Sample& s) const;
    // Works out the rates again (after an answer: the quickest time and the
    // spread may have changed).
    void rate_again();
    // While an answer is overdue on a link that came late before: when
    // the bytes in flight should have crossed at its rate, down to the hold.
    std::int64_t drained_at() const;
    // Gives up on an answer awaited for longer than the patience.
    void give_up_if_due(std::int64_t now);

    bool answers_ = false;
    bool awaiting_ = false;
    bool holding_ = false;
    int probes_left_ = 0;            // requests still to go alone, to time the way
    std::int64_t asked_at_ = 0;
    std::size_t unanswered_ = 0;     // bytes sent after the last answered request
    std::size_t since_request_ = 0;  // bytes sent after the awaited request
    std::size_t asked_bytes_ = 0;    // bytes the awaited answer covers
    Profile covered_;                // their sends
    Profile after_;                  // the sends after the awaited request
    std::int64_t last_took_ = 0;
    std::optional<std::int64_t> quickest_;
    std::int64_t slowest_ = 0;
    std::optional<std::int64_t> quickest_alone_;  // the quickest answer that timed the way alone
    std::int64_t slowest_alone_ = 0;              // the slowest one
    std::array<Sample, rate_samples> samples_{};
    std::size_t sample_count_ = 0;  // samples held
    std::size_t next_sample_ = 0;   // where the next one goes
    double rate_ = 0;               // the best of the samples' rates
    double busy_rate_ = 0;          // the latest late answer's
};

}  // namespace console

// Pacing by the terminal's own answers. Now and then a request for the
// terminal's attributes ("ESC [ c", which every terminal of the VT100 line
// answers with "ESC [ ? ... c") follows a frame; the answer comes once the
// terminal has shown every byte before it, wherever the bytes waited: in the kernel,
// in a remote login's buffers or on a slow line. An answer as quick as the
// quickest seen says the link keeps up, and frames go at once, with a
// request after every probe_gap bytes. An answer later than that by more
// than queue_allowance_ns says bytes queue on the way: from then on a frame
// goes only when the answer to the request after the last one has come, so
// the terminal is never more than one frame behind and newer screens merge
// in the program instead of queueing on the link; the time such an answer
// takes times the link. Two seconds with nothing
// held back end the waiting. A terminal that has never answered, or leaves
// a request unanswered for `patience_ns`, is taken not to answer, and the
// caller paces it another way. Pure: times are passed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

class ReplyPacer {
public:
    // The request, and the bytes between requests while the link keeps up
    // (three bytes in a thousand).
    static constexpr std::string_view request = "\x1b[c";
    static constexpr std::size_t probe_gap = 1024;
    // An answer this much later than the quickest: the link queues.
    static constexpr std::int64_t queue_allowance_ns = 20'000'000;
    // No answer for this long: the terminal does not answer.
    static constexpr std::int64_t patience_ns = 5'000'000'000;
    // Waiting for answers, nothing held back for this long: the link keeps up.
    static constexpr std::int64_t settle_ns = 2'000'000'000;
    // While frames wait for answers, a frame is cut (between rows) after
    // what the link carries in this long, so that a big change never
    // holds the terminal long on rows that may be out of date before they
    // arrive: the rows still to change go in the next frame, newest first
    // come. Never less than min_frame_bytes.
    static constexpr double frame_seconds = 0.07;
    static constexpr std::size_t min_frame_bytes = 128;

    // `bytes` went to the terminal (a frame, a repaint).
    void sent(std::size_t bytes);
    // Whether a request should follow what was sent; the caller sends
    // `request` and calls asked().
    bool ask_due(std::int64_t now);
    void asked(std::int64_t now);
    // An answer came.
    void answered(std::int64_t now);
    // Whether a frame may go now; a false answer counts as holding back.
    bool may_send(std::int64_t now);
    // When a held frame must be looked at again if no answer comes.
    std::optional<std::int64_t> next_look_ns() const;
    // A request may have been thrown away unsent: its answer is not awaited.
    void forget_request() { awaiting_ = false; }
    // Forgets everything (the terminal may be another one after a stop).
    void reset() { *this = ReplyPacer{}; }

    // Whether the terminal answers: the pacing is this one's.
    bool answers() const { return answers_; }
    // Whether an answer is awaited.
    bool awaiting() const { return awaiting_; }
    // Whether frames wait for answers.
    bool holding() const { return slow_; }
    // The bytes a frame may take before it is cut (none: no limit).
    std::size_t frame_budget() const;
    // The link's rate as the answers show it, bytes a second (0: unknown).
    double rate() const { return rate_; }

private:
    // Gives up on an answer awaited for longer than the patience.
    void give_up_if_due(std::int64_t now);

    bool answers_ = false;
    bool awaiting_ = false;
    bool slow_ = false;
    std::int64_t asked_at_ = 0;
    std::optional<std::int64_t> quickest_;  // the quickest answer seen
    std::size_t unanswered_ = 0;            // bytes sent after the last answered request
    std::size_t since_request_ = 0;         // bytes sent after the awaited request
    std::size_t asked_bytes_ = 0;           // bytes the awaited answer confirms
    double rate_ = 0;
    std::int64_t held_at_ = 0;              // when a frame was last held back
};

}  // namespace console

// Pacing by the terminal's answers: a terminal that answers at once is
// never held back and is asked rarely; a late answer holds every frame
// until the answer to the one before, and cuts big frames to what the link
// carries in a moment; a terminal that does not answer is left to the
// other pacer, and one that stops answering is given up on in time.
#include "console/terminal/reply_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using console::ReplyPacer;
constexpr std::int64_t ms = 1'000'000;

// Sends a frame of `bytes` at `at` as the backend does: the request follows
// it when one is due. Whether it asked.
bool send(ReplyPacer& p, std::size_t bytes, std::int64_t at) {
    p.sent(bytes);
    if (!p.ask_due(at)) return false;
    p.asked(at);
    return true;
}

// A pacer whose terminal answered a first request after a whole screen in
// 1 ms, at time 1 ms.
ReplyPacer answered_once() {
    ReplyPacer p;
    EXPECT_TRUE(send(p, 1700, 0));
    p.answered(1 * ms);
    return p;
}

TEST(ReplyPacer, AQuickTerminalIsAskedRarelyAndNeverHeldBack) {
    ReplyPacer p = answered_once();
    EXPECT_TRUE(p.answers());
    // Typed characters: no request before probe_gap bytes.
    std::int64_t t = 2 * ms;
    int asked = 0;
    for (int i = 0; i < 2000; ++i, t += 55 * ms) {
        EXPECT_TRUE(p.may_send(t)) << "frame " << i;
        if (send(p, 2, t)) {
            ++asked;
            p.answered(t + ms / 2);
        }
    }
    EXPECT_EQ(asked, 3);  // 4,000 bytes
    EXPECT_FALSE(p.holding());
    EXPECT_EQ(p.frame_budget(), std::string::npos);
}

TEST(ReplyPacer, WhileAnAnswerIsAwaitedAQuickLinkHoldsOnlyBehindAGapOfBytes) {
    ReplyPacer p = answered_once();
    ASSERT_TRUE(send(p, 1100, 2 * ms));
    // Within the allowance: frames go until probe_gap bytes follow the request.
    EXPECT_TRUE(p.may_send(3 * ms));
    p.sent(1000);
    EXPECT_TRUE(p.may_send(4 * ms));
    p.sent(100);
    EXPECT_FALSE(p.may_send(5 * ms));
    EXPECT_FALSE(p.holding()) << "a gap of bytes is not yet a slow link";
    p.answered(6 * ms);
    EXPECT_TRUE(p.may_send(6 * ms));
}

TEST(ReplyPacer, ALateAnswerHoldsEachFrameUntilTheAnswerBeforeIt) {
    ReplyPacer p = answered_once();
    ASSERT_TRUE(send(p, 1920, 10 * ms));
    EXPECT_TRUE(p.may_send(25 * ms)) << "within the allowance";
    EXPECT_FALSE(p.may_send(40 * ms)) << "later than the quickest answer by more than the allowance";
    EXPECT_TRUE(p.holding());
    EXPECT_EQ(p.next_look_ns(), 10 * ms + ReplyPacer::patience_ns);
    // The answer after 1 s times the link at about 1,920 bytes a second.
    p.answered(1010 * ms);
    EXPECT_NEAR(p.rate(), 1924, 5);
    EXPECT_EQ(p.frame_budget(), static_cast<std::size_t>(p.rate() * ReplyPacer::frame_seconds));
    // Stop and wait: every frame asks, the next waits for its answer.
    for (int i = 0; i < 5; ++i) {
        const std::int64_t t = (1010 + 100 * i) * ms;
        ASSERT_TRUE(p.may_send(t));
        EXPECT_TRUE(send(p, 3, t)) << "every frame asks while holding";
        EXPECT_FALSE(p.may_send(t + 1 * ms));
        p.answered(t + 5 * ms);
    }
    EXPECT_TRUE(p.holding()) << "frames were held back a moment ago";
    // Nothing held back for the settle time: the link keeps up again.
    const std::int64_t later = (1510 + 2000) * ms + ReplyPacer::settle_ns;
    ASSERT_TRUE(p.may_send(later));
    EXPECT_TRUE(send(p, 3, later));
    p.answered(later + 1 * ms);
    EXPECT_FALSE(p.holding());
    EXPECT_EQ(p.frame_budget(), std::string::npos);
}

TEST(ReplyPacer, TheFrameBudgetNeverFallsBelowItsFloor) {
    ReplyPacer p = answered_once();
    ASSERT_TRUE(send(p, 1196, 10 * ms));
    p.answered(10 * ms + 12'000 * ms);  // 1,200 bytes in 12 s: 100 bytes a second
    ASSERT_TRUE(p.holding());
    EXPECT_EQ(p.frame_budget(), ReplyPacer::min_frame_bytes);
}

TEST(ReplyPacer, ATerminalThatDoesNotAnswerIsLeftAloneAndOneThatStopsIsGivenUp) {
    {
        SCOPED_TRACE("never answers");
        ReplyPacer p;
        EXPECT_TRUE(send(p, 1700, 0));
        for (std::int64_t t = 0; t < 20'000 * ms; t += 500 * ms) {
            EXPECT_TRUE(p.may_send(t));
            p.sent(300);
        }
        EXPECT_FALSE(p.answers());
        EXPECT_FALSE(p.next_look_ns().has_value());
        // Asked again only once a request has gone unanswered for the patience.
        ReplyPacer q;
        EXPECT_TRUE(send(q, 1700, 0));
        EXPECT_FALSE(send(q, 1700, ReplyPacer::patience_ns - 1));
        EXPECT_TRUE(send(q, 10, ReplyPacer::patience_ns));
    }
    {
        SCOPED_TRACE("stops answering");
        ReplyPacer p = answered_once();
        ASSERT_TRUE(send(p, 1100, 2 * ms));
        EXPECT_FALSE(p.may_send(100 * ms));
        EXPECT_FALSE(p.may_send(2 * ms + ReplyPacer::patience_ns - 1));
        EXPECT_TRUE(p.may_send(2 * ms + ReplyPacer::patience_ns));
        EXPECT_FALSE(p.answers());
        EXPECT_FALSE(p.awaiting());
        // The answer to the request given up on, coming after all, is no answer.
        p.answered(2 * ms + ReplyPacer::patience_ns + 1);
        EXPECT_FALSE(p.answers());
    }
}

}  // namespace

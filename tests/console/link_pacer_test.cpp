// The link pacer from the writes alone: a link that keeps up is never held
// back; a reader that only paused is not taken for a slow link; a slow one
// is timed from what the kernel takes between two refusals, its stale queue
// discarded once, and frames then go no faster than the link carries them.
#include "console/terminal/link_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using console::LinkPacer;
constexpr std::int64_t ms = 1'000'000;

// One flush of the terminal: when, how many bytes the kernel took, and
// whether bytes were left waiting.
struct Write {
    std::int64_t at_ms;
    std::size_t accepted;
    bool refused;
};

struct Case {
    std::string name;
    std::vector<Write> writes;
    int discard_after;  // index of the write answered with a discard, -1 for none
    bool pacing;        // pacing after the last write
};

TEST(LinkPacer, DiscardsOnlyWhenTheQueueStaysFullOverTheTimedSpan) {
    const std::vector<Case> cases = {
        {"a fast link is never refused", {{0, 2000, false}, {5, 9000, false}, {10, 40, false}}, -1, false},
        {"a slow link: full, 960 bytes taken, full again 500 ms later",
         {{0, 3000, true}, {200, 480, true}, {500, 480, true}}, 2, true},
        {"full again too soon to time the rate", {{0, 3000, true}, {100, 200, true}, {300, 200, true}}, -1, false},
        {"a stalled reader takes nothing: no rate to time", {{0, 3000, true}, {900, 0, true}, {2900, 0, true}}, -1, false},
        {"a paused reader that comes back takes everything: free again",
         {{0, 3000, true}, {3000, 20000, false}, {3500, 900, false}, {4100, 900, false}, {4300, 5000, true}}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkPacer pacer;
        int discarded = -1;
        for (std::size_t i = 0; i < c.writes.size(); ++i) {
            const Write& w = c.writes[i];
            if (pacer.wrote(w.accepted, w.refused, w.at_ms * ms) == LinkPacer::Verdict::discard_and_repaint) {
                EXPECT_EQ(discarded, -1) << "asked to discard twice";
                discarded = static_cast<int>(i);
            }
        }
        EXPECT_EQ(discarded, c.discard_after);
        EXPECT_EQ(pacer.pacing(), c.pacing);
    }
}

// A pacer that timed a link of 1,920 bytes a second at 500 ms, with
// nothing left in flight.
LinkPacer paced_at_1920() {
    LinkPacer pacer;
    pacer.wrote(3000, true, 0);
    pacer.wrote(960, true, 500 * ms);
    pacer.discarded(0, 500 * ms);
    return pacer;
}

TEST(LinkPacer, HoldsFramesBackUntilTheLinkHasCarriedTheBytesBeforeThem) {
    LinkPacer pacer = paced_at_1920();
    ASSERT_TRUE(pacer.pacing());
    EXPECT_NEAR(pacer.rate(), 1920, 1);
    const std::int64_t t = 500 * ms;
    EXPECT_TRUE(pacer.may_send(t));
    pacer.wrote(1728, false, t);  // a second of the link at the margin's rate
    EXPECT_FALSE(pacer.may_send(t + 100 * ms));
    EXPECT_FALSE(pacer.may_send(t + 900 * ms));
    const auto next = pacer.next_send_ns(t + 100 * ms);
    ASSERT_TRUE(next.has_value());
    // The bytes above the budget, at 0.9 of the timed rate.
    const double budget = 1920 * LinkPacer::budget_seconds;
    const auto expected = t + static_cast<std::int64_t>((1728 - budget) / (1920 * LinkPacer::margin) * 1e9);
    EXPECT_NEAR(static_cast<double>(*next), static_cast<double>(expected), 2.0 * ms);
    EXPECT_TRUE(pacer.may_send(*next));
}

TEST(LinkPacer, BytesOutOfReachOfTheDiscardCountAsInFlight) {
    LinkPacer pacer;
    pacer.wrote(3000, true, 0);
    pacer.wrote(960, true, 500 * ms);
    pacer.discarded(4096, 500 * ms);
    EXPECT_FALSE(pacer.may_send(500 * ms));
    EXPECT_FALSE(pacer.may_send(2500 * ms));  // 4096 bytes take 2.4 s at 0.9 of 1,920 a second
    EXPECT_TRUE(pacer.may_send(3000 * ms));
}

TEST(LinkPacer, ARefusalWhilePacingTimesTheLinkAgain) {
    LinkPacer pacer = paced_at_1920();
    pacer.wrote(500, true, 600 * ms);
    EXPECT_FALSE(pacer.pacing());
    EXPECT_TRUE(pacer.may_send(600 * ms));
    EXPECT_FALSE(pacer.next_send_ns(600 * ms).has_value());
    // Timed again: 4,000 bytes a second.
    EXPECT_EQ(pacer.wrote(2000, true, 1100 * ms), LinkPacer::Verdict::discard_and_repaint);
    EXPECT_NEAR(pacer.rate(), 4000, 1);
}

TEST(LinkPacer, SendsAtOnceAgainAfterAWhileWithNothingHeldBack) {
    LinkPacer pacer = paced_at_1920();
    const std::int64_t t = 500 * ms;
    pacer.wrote(1000, false, t);
    EXPECT_FALSE(pacer.may_send(t + 10 * ms));  // held back
    EXPECT_TRUE(pacer.may_send(t + 1000 * ms));
    EXPECT_TRUE(pacer.pacing());  // held back only a second ago
    EXPECT_TRUE(pacer.may_send(t + 10 * ms + LinkPacer::idle_ns));
    EXPECT_FALSE(pacer.pacing());
}

}  // namespace

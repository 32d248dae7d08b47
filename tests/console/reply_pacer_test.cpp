// Pacing by the terminal's answers, played in virtual time against links
// of a few kinds: latency alone, however long or variable, never holds a
// frame; a link that cannot carry the frames holds them while much is in
// flight, cuts big ones, and lets frames go again as soon as little is;
// a terminal that stops answering holds the screen for a moment at most;
// one that never answers is left to the other pacer.
#include "console/terminal/reply_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using console::ReplyPacer;
constexpr std::int64_t ms = 1'000'000;

// A link: each answer comes a round trip after its request (the round
// trips of `rtt_ms` in turn), later still by the time the bytes ahead of
// the request need to cross at `bytes_per_second` (0: no limit). The far
// end stops answering after `answers` answers (-1: never).
struct Link {
    std::vector<int> rtt_ms;
    double bytes_per_second = 0;
    int answers = -1;
};

// Frames as a scene presents them: a first screen (1,700 bytes) that waits
// for a key for two seconds, then a typed character (2 bytes) every
// `type_ms` and a screen drawn (1,700 bytes) every `screen_ms`.
struct Frames {
    int type_ms;
    int screen_ms;
};

struct Played {
    int frames = 0;
    int held = 0;             // frames that did not go when they were due
    std::int64_t longest_hold = 0;
    int requests = 0;
    std::size_t smallest_budget = std::string::npos;
};

// Plays `seconds` of frames on a 1-ms grid, as the backend does: a frame
// goes when the pacer lets it (frames due meanwhile merge into it), a
// request follows whatever was sent when one is due, and goes alone when a
// frame is held with nothing asked.
Played play(const Link& link, Frames f, int seconds) {
    ReplyPacer p;
    Played out;
    std::int64_t answer_at = -1;  // none awaited
    std::int64_t link_free = 0;
    std::int64_t last_answer = 0;
    std::size_t round = 0;
    int answered = 0;
    bool pending = false;
    int merged = 0;
    std::int64_t due_at = 0;
    std::size_t pending_bytes = 0;
    auto ask = [&](std::int64_t t) {
        p.asked(t);
        ++out.requests;
        if (link.answers >= 0 && answered >= link.answers) return;
        const std::int64_t rtt = link.rtt_ms[round++ % link.rtt_ms.size()] * ms;
        answer_at = std::max(std::max(link_free, t) + rtt, last_answer);
        ++answered;
    };
    for (std::int64_t t = 0; t <= seconds * 1000 * ms; t += ms) {
        if (answer_at >= 0 && answer_at <= t) {
            last_answer = answer_at;
            answer_at = -1;
            p.answered(t);
            if (p.ask_due(t)) ask(t);
        }
        const std::int64_t at_ms = t / ms;
        std::size_t bytes = 0;
        if (at_ms == 0 || (at_ms > 2000 && at_ms % f.screen_ms == 0)) bytes = 1700;
        else if (at_ms > 2000 && at_ms % f.type_ms == 0) bytes = 2;
        if (bytes > 0) {
            ++out.frames;
            if (!pending) due_at = t;
            pending = true;
            ++merged;
            pending_bytes = std::max(pending_bytes, bytes);
        }
        if (!pending) continue;
        if (p.may_send(t)) {
            const std::size_t budget = p.frame_budget();
            out.smallest_budget = std::min(out.smallest_budget, budget);
            const std::size_t now_bytes = std::min(pending_bytes, budget);
            if (t > due_at) out.held += merged;
            out.longest_hold = std::max(out.longest_hold, t - due_at);
            p.sent(now_bytes, t);
            if (link.bytes_per_second > 0)
                link_free = std::max(link_free, t) + static_cast<std::int64_t>(static_cast<double>(now_bytes) / link.bytes_per_second * 1e9);
            pending_bytes -= now_bytes;
            pending = pending_bytes > 0;  // the rows left go next
            merged = 0;
            due_at = t;
        } else if (p.ask_due(t)) {
            ask(t);
        }
        if (p.ask_due(t)) ask(t);
    }
    return out;
}

// A link and the frames sent over it.
struct Case {
    const char* name;
    Link link;
    Frames frames;
};

// Round trips of 100 to 500 ms, spread evenly and in no order.
std::vector<int> jittery() {
    std::vector<int> rtt;
    std::uint32_t x = 12345;
    for (int i = 0; i < 97; ++i) {
        x = x * 1103515245u + 12345u;
        rtt.push_back(100 + static_cast<int>((x >> 16) % 401));
    }
    return rtt;
}

TEST(ReplyPacer, LatencyAloneNeverHoldsAFrame) {
    const Case cases[] = {
        {"a quick terminal", {{1}}, {110, 3000}},
        {"constant 200 ms", {{200}}, {110, 3000}},
        {"constant 600 ms, speed 10", {{600}}, {11, 300}},
        {"jitter 100-500 ms", {jittery()}, {110, 3000}},
        {"jitter 100-500 ms, speed 10", {jittery()}, {11, 300}},
        {"the slowest round trip first", {{500, 100, 480, 120, 300, 110}}, {110, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played r = play(c.link, c.frames, 60);
        EXPECT_EQ(r.held, 0) << "of " << r.frames << " frames";
        EXPECT_GE(r.smallest_budget, std::size_t{1700}) << "a screen was cut";
    }
}

TEST(ReplyPacer, AQuickTerminalIsAskedAboutOncePerScreenOrKilobyte) {
    const Played r = play({{1}}, {110, 3000}, 60);
    // 20 screens and 1 KB of typed characters; the first requests time the way.
    EXPECT_LE(r.requests, 20 + 2 + ReplyPacer::probes + 1);
}

TEST(ReplyPacer, ALinkThatCannotCarryTheFramesHoldsThemAndCutsBigOnes) {
    // 19,200 baud: a screen takes 0.9 s to cross, a speed-10 pass sends
    // five times what the line carries.
    const Case cases[] = {
        {"19,200 baud near by, speed 10", {{1}, 1920}, {11, 300}},
        {"19,200 baud 100 ms away, speed 10", {{100}, 1920}, {11, 300}},
        {"9,600 baud with jitter, speed 10", {jittery(), 960}, {11, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played r = play(c.link, c.frames, 30);
        EXPECT_GT(r.held, r.frames / 2);
        EXPECT_LT(r.smallest_budget, std::size_t{1700});
    }
}

TEST(ReplyPacer, HoldingEndsAsSoonAsLittleIsInFlight) {
    // At speed 1 on 19,200 baud a screen crosses in 0.9 s; the typed
    // characters after it go as soon as it has (at most some ten of them
    // wait behind each of the 20 screens), never for the rest of the pass.
    const Played r = play({{1}, 1920}, {110, 3000}, 60);
    EXPECT_GT(r.held, 0);
    EXPECT_LE(r.held, 20 * 10);
    EXPECT_LT(r.longest_hold, 1200 * ms);

    // Step by step: a link that has come late holds while much is in
    // flight and the answer is owed, and frees as soon as it comes.
    ReplyPacer p;
    p.sent(1700, 0);
    p.asked(0);
    p.answered(1 * ms);
    while (p.ask_due(2 * ms)) {  // the requests that time the way
        p.asked(2 * ms);
        p.answered(3 * ms);
    }
    EXPECT_EQ(p.hold_above(), std::string::npos) << "no answer has come late";
    p.sent(1700, 10 * ms);
    p.asked(10 * ms);
    EXPECT_TRUE(p.may_send(13 * ms)) << "no later than answers have come";
    EXPECT_FALSE(p.may_send(20 * ms)) << "twice as late as any answer";
    p.answered(900 * ms);
    EXPECT_NEAR(p.latest_rate(), 1703 / 0.889, 50);
    EXPECT_EQ(p.hold_above(), ReplyPacer::floor_bytes);
    p.sent(1700, 900 * ms);
    ASSERT_TRUE(p.ask_due(900 * ms));
    p.asked(900 * ms);
    EXPECT_FALSE(p.may_send(901 * ms));
    EXPECT_TRUE(p.holding());
    p.sent(0, 901 * ms);
    p.answered(1790 * ms);
    EXPECT_FALSE(p.holding());
    EXPECT_TRUE(p.may_send(1790 * ms));
}

TEST(ReplyPacer, ATerminalThatStopsAnsweringHoldsTheScreenAMomentAtMost) {
    struct Stop {
        const char* name;
        Link link;
        std::int64_t longest;  // the slowest round trip plus the margin
    };
    const Stop cases[] = {
        {"quick, stops after 3", {{1}, 0, 3}, 1 * ms + ReplyPacer::overdue_margin_ns},
        {"200 ms away, stops after 3", {{200}, 0, 3}, 200 * ms + ReplyPacer::overdue_margin_ns},
        {"jitter, stops after 12", {jittery(), 0, 12}, 500 * ms + ReplyPacer::overdue_margin_ns},
        {"19,200 baud, stops after 40", {{1}, 1920, 40}, ReplyPacer::longest_wait_ns},
    };
    for (const Stop& c : cases) {
        SCOPED_TRACE(c.name);
        const Played r = play(c.link, {11, 300}, 20);
        EXPECT_LE(r.longest_hold, c.longest + 2 * ms);
        EXPECT_LE(r.longest_hold, ReplyPacer::longest_wait_ns + 2 * ms);
    }
    // Overdue, the answers no longer pace; the terminal is given up on
    // after the patience, and a late answer then is a stray.
    ReplyPacer p;
    p.sent(1700, 0);
    p.asked(0);
    p.answered(1 * ms);
    p.sent(1700, 2 * ms);
    ASSERT_TRUE(p.ask_due(2 * ms));
    p.asked(2 * ms);
    EXPECT_TRUE(p.paces(100 * ms));
    EXPECT_FALSE(p.paces(2 * ms + ReplyPacer::longest_wait_ns + 1));
    EXPECT_TRUE(p.may_send(2 * ms + ReplyPacer::longest_wait_ns + 1));
    EXPECT_TRUE(p.answers());
    EXPECT_TRUE(p.may_send(2 * ms + ReplyPacer::patience_ns));
    EXPECT_FALSE(p.answers());
    EXPECT_FALSE(p.answered(2 * ms + ReplyPacer::patience_ns + 1));
}

TEST(ReplyPacer, ATerminalThatNeverAnswersIsLeftToTheOtherPacer) {
    ReplyPacer p;
    p.sent(1700, 0);
    ASSERT_TRUE(p.ask_due(0));
    p.asked(0);
    for (std::int64_t t = 0; t < 20'000 * ms; t += 500 * ms) {
        EXPECT_TRUE(p.may_send(t));
        p.sent(300, t);
        EXPECT_EQ(p.frame_budget(), std::string::npos);
    }
    EXPECT_FALSE(p.answers());
    EXPECT_FALSE(p.next_look_ns(20'000 * ms).has_value());
    // Asked again only once a request has gone unanswered for the patience.
    ReplyPacer q;
    q.sent(1700, 0);
    q.asked(0);
    q.sent(1700, 1 * ms);
    EXPECT_FALSE(q.ask_due(ReplyPacer::patience_ns - 1));
    EXPECT_TRUE(q.ask_due(ReplyPacer::patience_ns));
}

}  // namespace

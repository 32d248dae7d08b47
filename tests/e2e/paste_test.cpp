// A paste of 10,000 keys in the middle of a sentence: the keys all wait at
// once, and each pause check takes exactly one of them, in the order pasted,
// until none is left; none is lost, and since the pause checks get neither
// the SPACEBAR nor Enter, every pass shows the frames of an undisturbed one.
// This runs on the headless backend, whose keys reach the pause check the
// way the terminal's decoded keys do (the decoder's side of a paste is a
// key decoder test); a backend in between logs every poll.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "console/key_decoder.h"
#include "headless.h"
#include "sample_data.h"
#include "opening_closing/opening_texts.h"
#include "app/scene_sequence.h"

namespace {

// Passes everything to a headless backend and logs each poll's answer.
class PollLog : public console::Backend {
public:
    explicit PollLog(console::HeadlessBackend& inner) : inner_(inner) {}
    std::int64_t now() override { return inner_.now(); }
    void sleep_until(std::int64_t tick) override { inner_.sleep_until(tick); }
    std::string poll_key() override {
        std::string key = inner_.poll_key();
        polls.emplace_back(inner_.now(), key);
        return key;
    }
    void wait_for_key() override { inner_.wait_for_key(); }
    bool wait_for_key_until(std::int64_t tick) override { return inner_.wait_for_key_until(tick); }
    void present(const console::Screen& s) override { inner_.present(s); }
    void sound(int freq, double ticks) override { inner_.sound(freq, ticks); }

    std::vector<std::pair<std::int64_t, std::string>> polls;  // tick, key ("" for none)

private:
    console::HeadlessBackend& inner_;
};

// One pass on the sample weeks with the keys pressed at their ticks; the
// frames' ticks and hashes, and the log of polls.
struct Pass {
    std::vector<std::pair<std::int64_t, std::uint64_t>> frames;
    std::vector<std::pair<std::int64_t, std::string>> polls;
    std::int64_t mid_first_sentence = -1;  // a tick at which the first sentence is half typed
};
Pass run_pass(const std::vector<std::pair<std::int64_t, std::string>>& keys) {
    console::HeadlessBackend backend;
    for (const auto& [tick, key] : keys) backend.script().add(tick, key);
    Pass pass;
    const std::string_view sentence = opening_closing::intro_sentences[0].text;
    const std::string half(sentence.substr(0, sentence.size() / 2));
    backend.add_observer([&](const console::Screen& s, std::int64_t t) {
        pass.frames.emplace_back(t, dptest::frame_hash(s));
        if (pass.mid_first_sentence < 0 && dptest::row_text(s, opening_closing::intro_sentences[0].row, opening_closing::intro_col,
                                                            static_cast<int>(sentence.size())) ==
                                               half + std::string(sentence.size() - half.size(), ' '))
            pass.mid_first_sentence = t;
    });
    PollLog log(backend);
    app::run_demo_on(log);
    pass.polls = std::move(log.polls);
    return pass;
}

// Keys a viewer's paste could hold, none of them the SPACEBAR or Enter:
// letters, digits, signs, code page 437 characters, extended keys.
std::string filler_key(std::size_t i) {
    static const std::string plain = "abcdefghijklmnopqrstuvwxyzQWERTY0123456789.,;:-_!?\x82\x94\xe1\b\t";
    static const std::vector<std::string> extended = {console::extended_key(console::scan::up),
                                                      console::extended_key(console::function_key_scan(1)),
                                                      console::extended_key(console::scan::unknown)};
    return i % 17 == 16 ? extended[i % extended.size()] : std::string(1, plain[i % plain.size()]);
}

TEST(Paste, TenThousandKeysAreTakenOnePerPauseCheckInOrderAndChangeNothing) {
    dptest::TempDir dir;
    dptest::copy_sample_weeks(dir.path());
    const Pass clean = run_pass({{0, " "}});
    ASSERT_GT(clean.frames.size(), 100u);
    // The clean pass polls once at the opening (its SPACEBAR), once at each
    // pause check and once at the run-again prompt, which finds no key.
    ASSERT_GE(clean.polls.size(), 3u);
    ASSERT_EQ(clean.polls.front().second, " ");
    const std::size_t checks_per_pass = clean.polls.size() - 2;

    const std::int64_t paste_tick = clean.mid_first_sentence;
    ASSERT_GT(paste_tick, 0);
    std::size_t checks_left = 0;  // pause checks from the paste to the prompt
    for (std::size_t i = 1; i + 1 < clean.polls.size(); ++i)
        if (clean.polls[i].first >= paste_tick) ++checks_left;
    ASSERT_GT(checks_left, 0u);

    // A pass has a few hundred pause checks: the paste runs through many
    // passes. Each run-again prompt takes one key of it and the opening of
    // the next pass another, so the paste holds "R" and the SPACEBAR there.
    std::vector<std::string> paste;
    for (std::size_t fill = checks_left; paste.size() < 10'000; fill = checks_per_pass) {
        for (std::size_t i = 0; i < fill && paste.size() < 10'000; ++i) paste.push_back(filler_key(paste.size()));
        if (paste.size() + 2 <= 10'000) {
            paste.push_back("R");
            paste.push_back(" ");
        }
    }
    std::vector<std::pair<std::int64_t, std::string>> keys = {{0, " "}};
    for (const auto& k : paste) keys.emplace_back(paste_tick, k);
    const Pass pasted = run_pass(keys);

    // From the paste on, every poll takes the next pasted key, until the last.
    std::size_t first = 0;
    while (first < pasted.polls.size() && pasted.polls[first].first < paste_tick) ++first;
    ASSERT_LE(first + paste.size(), pasted.polls.size());
    for (std::size_t i = 0; i < paste.size(); ++i)
        ASSERT_EQ(pasted.polls[first + i].second, paste[i]) << "poll " << i << " after the paste";
    // Then the keyboard is empty again, up to the last prompt.
    for (std::size_t i = first + paste.size(); i < pasted.polls.size(); ++i)
        ASSERT_EQ(pasted.polls[i].second, "") << "poll " << i;

    // Pass after pass, the frames of the clean pass.
    const std::size_t passes = pasted.frames.size() / clean.frames.size();
    ASSERT_GT(passes, 10u);
    ASSERT_EQ(pasted.frames.size(), passes * clean.frames.size());
    for (std::size_t k = 0; k < passes; ++k) {
        const std::size_t base = k * clean.frames.size();
        const std::int64_t offset = pasted.frames[base].first - clean.frames[0].first;
        for (std::size_t i = 0; i < clean.frames.size(); ++i) {
            ASSERT_EQ(pasted.frames[base + i].second, clean.frames[i].second) << "pass " << k + 1 << ", frame " << i;
            ASSERT_EQ(pasted.frames[base + i].first - offset, clean.frames[i].first) << "pass " << k + 1 << ", frame " << i;
        }
    }
}

}  // namespace

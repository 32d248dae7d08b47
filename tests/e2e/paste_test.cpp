// A paste of 10,000 keys in the middle of a sentence meets the PC's
// keyboard buffer: the first 15 keys wait and are taken one per pause check
// in the order pasted, the rest are dropped at once (one beep for them),
// and the demonstration goes on exactly as if only those 15 had been typed.
// This runs on the headless backend, whose keys reach the console's buffer
// the way the terminal's decoded keys do (the decoder's side of a paste is
// a key decoder test).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/core/key_buffer.h"
#include "console/core/pc.h"
#include "headless.h"
#include "sample_data.h"
#include "app/scene_sequence.h"
#include "opening_closing/opening_texts.h"
#include "stage/narrator.h"

namespace {

// One pass on the sample weeks with the keys pressed at their ticks: the
// frames' ticks and hashes, the ticks of every tone, and when the resume
// prompt first showed.
struct Pass {
    std::vector<std::pair<std::int64_t, std::uint64_t>> frames;
    std::vector<std::int64_t> sounds;
    std::int64_t mid_first_sentence = -1;  // a tick at which the first sentence is half typed
    std::int64_t suspended_at = -1;        // first frame with the resume prompt on row 25
};
Pass run_pass(const std::vector<std::pair<std::int64_t, std::string>>& keys) {
    console::HeadlessBackend backend;
    backend.keep_sounds();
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
        if (pass.suspended_at < 0 && dptest::row_text(s, 25, 1, 79) == stage::resume_prompt) pass.suspended_at = t;
    });
    app::run_demo_on(backend);
    pass.sounds = backend.sounds();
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

TEST(Paste, OnlyTheFirstFifteenKeysOfAPasteWaitAndTheRestAreDropped) {
    dptest::TempDir dir;
    dptest::copy_sample_weeks(dir.path());
    const Pass clean = run_pass({{0, " "}});
    ASSERT_GT(clean.frames.size(), 100u);
    const std::int64_t paste_tick = clean.mid_first_sentence;
    ASSERT_GT(paste_tick, 0);
    const std::int64_t resume_tick = paste_tick + 2000;  // a SPACEBAR long after

    // Fifteen keys, the last the SPACEBAR: it suspends at the fifteenth
    // pause check after the paste.
    std::vector<std::string> fifteen;
    for (std::size_t i = 0; i + 1 < console::KeyBuffer::capacity; ++i) fifteen.push_back(filler_key(i));
    fifteen.push_back(" ");
    // The same, then a SPACEBAR that would resume at once if it were kept,
    // then filler up to 10,000 keys.
    std::vector<std::string> paste = fifteen;
    paste.push_back(" ");
    while (paste.size() < 10'000) paste.push_back(filler_key(paste.size()));

    auto keys_of = [&](const std::vector<std::string>& pasted) {
        std::vector<std::pair<std::int64_t, std::string>> keys = {{0, " "}};
        for (const auto& k : pasted) keys.emplace_back(paste_tick, k);
        keys.emplace_back(resume_tick, " ");
        return keys;
    };
    const Pass typed = run_pass(keys_of(fifteen));
    const Pass pasted = run_pass(keys_of(paste));
    const Pass at_once = run_pass(keys_of({" "}));

    // Fifteen keys: one per pause check, in order, the SPACEBAR last.
    ASSERT_GT(at_once.suspended_at, paste_tick);
    ASSERT_GT(typed.suspended_at, at_once.suspended_at) << "the SPACEBAR was not taken after the fourteen keys";
    ASSERT_LT(typed.suspended_at, resume_tick);
    // Up to the suspension, the frames of the undisturbed pass.
    for (std::size_t i = 0; i < typed.frames.size() && typed.frames[i].first < typed.suspended_at; ++i)
        ASSERT_EQ(typed.frames[i], clean.frames[i]) << "frame " << i;

    // The paste shows exactly what the fifteen keys show: the second
    // SPACEBAR and everything after it were dropped, so the suspension
    // lasts until the later SPACEBAR.
    ASSERT_EQ(pasted.frames.size(), typed.frames.size());
    for (std::size_t i = 0; i < typed.frames.size(); ++i)
        ASSERT_EQ(pasted.frames[i], typed.frames[i]) << "frame " << i;

    // One beep for the dropped keys, at the paste; none without a drop.
    EXPECT_EQ(std::count(pasted.sounds.begin(), pasted.sounds.end(), paste_tick), 1);
    EXPECT_EQ(std::count(typed.sounds.begin(), typed.sounds.end(), paste_tick), 0);
    EXPECT_EQ(pasted.sounds.size(), typed.sounds.size() + 1);
}

}  // namespace

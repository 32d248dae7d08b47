// A long run: 1,000 passes of the demonstration in one process, each
// started with "R" at the run-again prompt. Every pass must present the
// frames of the first at the same relative ticks, the heap must not grow
// from pass to pass, and the stack must be as deep at the start of the last
// pass as at the start of the second (the scene sequence is a loop, not a
// chain of calls).
#include <malloc.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "headless.h"
#include "sample_data.h"
#include "app/scene_sequence.h"

#if defined(__SANITIZE_ADDRESS__)
#define DP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DP_ASAN 1
#endif
#endif

#ifdef DP_ASAN
// From the sanitizer runtime (not every compiler ships its header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the program holds on the heap now.
std::size_t heap_in_use() {
#ifdef DP_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// What is kept of one pass: a digest of its frames and their ticks from
// the pass's first frame, and the heap and stack at its first frame.
struct PassRecord {
    std::uint64_t digest = 1469598103934665603ull;
    std::size_t frames = 0;
    std::int64_t start_tick = 0;
    std::size_t heap = 0;
    std::uintptr_t stack = 0;
};

void mix(std::uint64_t& digest, std::uint64_t value) {
    digest ^= value + 0x9e3779b97f4a7c15ull + (digest << 6) + (digest >> 2);
}

// A headless backend that answers each run-again prompt with "R" and the
// opening with the SPACEBAR, on the next multiple of `spacing`, a given
// number of times. The keys are added as they are needed, so the key
// script holds no more than two and the heap measures the demonstration.
class Restarter : public console::HeadlessBackend {
public:
    Restarter(int restarts, std::int64_t spacing) : restarts_(restarts), spacing_(spacing) {
        script().add(0, " ");
    }
    void wait_for_key() override {
        if (script().empty() && restarts_-- > 0) {
            const std::int64_t at = (now() / spacing_ + 1) * spacing_;
            script().add(at, "R");
            script().add(at, " ");
        }
        HeadlessBackend::wait_for_key();
    }

private:
    int restarts_;
    std::int64_t spacing_;
};

TEST(LongRun, AThousandPassesShowTheSameFramesInFlatMemoryAndConstantStack) {
    constexpr int passes = 1000;
    // Far enough apart that a pass always reaches its prompt before the next "R".
    constexpr std::int64_t spacing = 100'000;
    dptest::TempDir dir;
    dptest::copy_sample_weeks(dir.path());

    Restarter backend(passes - 1, spacing);
    std::vector<PassRecord> record;
    record.reserve(passes + 1);  // the test's own memory stays put during the run
    backend.add_observer([&](const console::Screen& s, std::int64_t t) {
        const std::size_t pass = static_cast<std::size_t>(t / spacing);
        if (pass >= record.size()) {
            const volatile int here = 0;
            record.emplace_back();
            record.back().start_tick = t;
            record.back().heap = heap_in_use();
            record.back().stack = reinterpret_cast<std::uintptr_t>(&here);
        }
        PassRecord& r = record.back();
        mix(r.digest, static_cast<std::uint64_t>(t - r.start_tick));
        mix(r.digest, dptest::frame_hash(s));
        ++r.frames;
    });
    app::run_demo_on(backend);

    ASSERT_EQ(record.size(), static_cast<std::size_t>(passes));
    ASSERT_GT(record[0].frames, 1000u);
    for (std::size_t k = 1; k < record.size(); ++k) {
        ASSERT_EQ(record[k].start_tick - static_cast<std::int64_t>(k) * spacing, record[0].start_tick) << "pass " << k + 1;
        ASSERT_EQ(record[k].frames, record[0].frames) << "pass " << k + 1;
        ASSERT_EQ(record[k].digest, record[0].digest) << "pass " << k + 1;
        ASSERT_EQ(record[k].stack, record[1].stack) << "pass " << k + 1;
    }
    // The tenth pass is the reference: the first ones settle lazily made
    // tables and the blocks of the key queue.
    constexpr std::size_t settled = 9;
    EXPECT_LE(record.back().heap, record[settled].heap)
        << "heap grew by " << record.back().heap - record[settled].heap << " bytes over "
        << passes - settled - 1 << " passes";
}

}  // namespace

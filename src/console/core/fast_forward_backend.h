// A backend that runs the demonstration ahead: on a virtual clock, with keys
// from a script of its own, showing and sounding nothing, until a presented
// frame is the one to start from. From that frame on everything goes to the
// backend inside, and the clock the scenes see runs on from the tick reached,
// the inner clock's ticks offset by the ticks skipped.
#pragma once

#include <cstdint>
#include <functional>

#include "console/core/backend.h"
#include "console/core/headless_backend.h"
#include "console/core/key_script.h"

namespace console {

class FastForwardBackend : public Backend {
public:
    // Asked at each frame presented while running ahead, with its tick:
    // true when that frame is the first to show.
    using Arrived = std::function<bool(std::int64_t tick)>;

    FastForwardBackend(Backend& inner, KeyScript keys, Arrived arrived)
        : inner_(inner), ahead_(std::move(keys)), arrived_(std::move(arrived)) {}

    // Whether the run has reached its starting frame.
    bool live() const { return live_; }

    std::int64_t now() override { return live_ ? inner_.now() + offset_ : ahead_.now(); }
    void sleep_until(std::int64_t tick) override;
    std::string poll_key() override { return live_ ? inner_.poll_key() : ahead_.poll_key(); }
    // Running ahead, a wait with no key left in the script means the
    // starting frame never came: that is an error, not the end of a run.
    void wait_for_key() override;
    bool wait_for_key_until(std::int64_t tick) override;
    void present(const Screen& screen) override;
    void sound(int freq, double ticks) override;
    void typed(std::string_view text) override;
    void typing(std::string_view text) override;
    void announce(std::string_view text, bool resumes) override;

private:
    Backend& inner_;
    HeadlessBackend ahead_;
    Arrived arrived_;
    bool live_ = false;
    std::int64_t offset_ = 0;  // scene ticks minus inner ticks, once live
};

}  // namespace console

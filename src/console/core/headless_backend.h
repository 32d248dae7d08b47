// The headless backend: a virtual tick clock that a delay simply advances,
// keys from a key script, and an observer that sees every presented frame
// with its tick. No terminal is touched.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "console/core/backend.h"
#include "console/core/key_script.h"

namespace console {

class HeadlessBackend : public Backend {
public:
    using Observer = std::function<void(const Screen&, std::int64_t tick)>;

    explicit HeadlessBackend(KeyScript script = {}) : script_(std::move(script)) {}

    // Adds an observer called on every present (tests, recorders).
    void add_observer(Observer observer) { observers_.push_back(std::move(observer)); }
    KeyScript& script() { return script_; }
    // Starts noting the tick of every tone (tests). Off by default, so that
    // a run of any number of passes keeps its memory flat.
    void keep_sounds() { keep_sounds_ = true; }
    // Ticks at which a tone was played since keep_sounds, in order.
    const std::vector<std::int64_t>& sounds() const { return sounds_; }

    std::int64_t now() override { return tick_; }
    void sleep_until(std::int64_t tick) override;
    std::string poll_key() override { return script_.poll(tick_); }
    // Moves the clock on to the next scripted key; none left ends the run.
    void wait_for_key() override;
    // Moves the clock on to the next scripted key, or to tick if that comes first.
    bool wait_for_key_until(std::int64_t tick) override;
    void present(const Screen& screen) override;
    void sound(int freq, double ticks) override;

private:
    KeyScript script_;
    std::int64_t tick_ = 0;
    std::vector<Observer> observers_;
    std::vector<std::int64_t> sounds_;
    bool keep_sounds_ = false;
};

}  // namespace console

// A key script: keys that become available at given ticks, for headless
// runs and tests. Keys due at the same or earlier ticks queue in order.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace console {

class KeyScript {
public:
    // Appends a key pressed at `tick`.
    void add(std::int64_t tick, std::string key) { keys_.emplace_back(tick, std::move(key)); }
    // Takes the first key if it is due at `now`, else "".
    std::string poll(std::int64_t now);
    // Tick of the next key, if any is left.
    std::optional<std::int64_t> next_tick() const;
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }

private:
    std::deque<std::pair<std::int64_t, std::string>> keys_;
};

}  // namespace console

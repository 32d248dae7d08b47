/*
 * Serves scripted keys in the order added; only the front is examined, so an earlier tick behind a
 * later one waits.
 */
#include "console/core/key_script.h"

namespace console {

std::string KeyScript::poll(std::int64_t now) {
    if (keys_.empty() || keys_.front().first > now) return {};
    std::string key = std::move(keys_.front().second);
    keys_.pop_front();
    return key;
}

std::optional<std::int64_t> KeyScript::next_tick() const {
    if (keys_.empty()) return std::nullopt;
    return keys_.front().first;
}

}  // namespace console

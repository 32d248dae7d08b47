/*
 * When a wait reaches the deadline with no key pressed, the armed key is parked in given_, and the
 * next poll_key hands it out before asking the inner backend, then disarms.
 */
#include "console/core/auto_key_backend.h"

#include <utility>

namespace console {

void AutoKeyBackend::arm(std::int64_t ticks, std::string key) {
    deadline_ = inner_.now() + ticks;
    key_ = std::move(key);
    given_.clear();
}

void AutoKeyBackend::disarm() {
    deadline_.reset();
    given_.clear();
}

std::string AutoKeyBackend::poll_key() {
    std::string key = given_.empty() ? inner_.poll_key() : std::exchange(given_, {});
    if (armed() && key == key_) disarm();
    return key;
}

void AutoKeyBackend::wait_for_key() {
    if (!armed()) return inner_.wait_for_key();
    wait_for_key_until(*deadline_);
}

bool AutoKeyBackend::wait_for_key_until(std::int64_t tick) {
    if (!given_.empty()) return true;
    // A wait ending before the deadline is passed on unchanged: with the deadline at 100, waiting
    // until 90 leaves the key armed.
    if (!armed() || tick < *deadline_) return inner_.wait_for_key_until(tick);
    if (!inner_.wait_for_key_until(*deadline_)) given_ = key_;
    return true;
}

}  // namespace console

// A backend that can answer a wait for a key by itself: once armed with a
// key and a number of ticks, a wait for a key that lasts until that many
// ticks after the arming ends with the armed key, as if it had been pressed.
// Keys that do arrive are given as usual; taking the armed key, pressed or
// given, disarms it. Everything else goes to the backend inside.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/core/backend.h"

namespace console {

class AutoKeyBackend : public Backend {
public:
    explicit AutoKeyBackend(Backend& inner) : inner_(inner) {}

    // From now on, waits for a key end with `key` at `ticks` from now.
    void arm(std::int64_t ticks, std::string key);
    // Waits for a key last until one arrives again.
    void disarm();
    bool armed() const { return deadline_.has_value(); }

    std::int64_t now() override { return inner_.now(); }
    void sleep_until(std::int64_t tick) override { inner_.sleep_until(tick); }
    std::string poll_key() override;
    void wait_for_key() override;
    bool wait_for_key_until(std::int64_t tick) override;
    void present(const Screen& screen) override { inner_.present(screen); }
    void sound(int freq, double ticks) override { inner_.sound(freq, ticks); }
    void typed(std::string_view text) override { inner_.typed(text); }
    void typing(std::string_view text) override { inner_.typing(text); }
    void announce(std::string_view text, bool resumes) override { inner_.announce(text, resumes); }

private:
    Backend& inner_;
    std::optional<std::int64_t> deadline_;  // set while armed
    std::string key_;                       // the armed key
    std::string given_;                     // the armed key once its time has come
};

}  // namespace console

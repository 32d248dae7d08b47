// The keyboard buffer of the PC: keys wait here in the order they arrived
// until the program takes them, at most 15 at a time; a key that arrives
// while 15 wait is dropped, as the PC's buffer dropped it (and beeped).
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace console {

class KeyBuffer {
public:
    static constexpr std::size_t capacity = 15;

    // Puts a key behind the others; false when the buffer is full and the
    // key is dropped.
    bool admit(std::string key);
    // Takes the oldest key, or "" when none waits.
    std::string take();
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    std::array<std::string, capacity> keys_{};
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

}  // namespace console

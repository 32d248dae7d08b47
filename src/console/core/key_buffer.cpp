/*
 * A ring over a fixed array: the free slot is first_ + size_ modulo capacity, so 13 + 4 gives slot
 * 2.
 */
#include "console/core/key_buffer.h"

#include <utility>

namespace console {

bool KeyBuffer::admit(std::string key) {
    if (size_ == capacity) return false;
    keys_[(first_ + size_) % capacity] = std::move(key);
    ++size_;
    return true;
}

std::string KeyBuffer::take() {
    if (size_ == 0) return {};
    std::string key = std::move(keys_[first_]);
    keys_[first_].clear();
    first_ = (first_ + 1) % capacity;
    --size_;
    return key;
}

}  // namespace console

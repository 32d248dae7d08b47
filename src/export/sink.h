// What an export is told of a pass, in the order it happens: every
// presented screen, the chapters' starts, the speaker's tones and the
// narrator's sentences, each at its tick, then the end.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/core/screen.h"

namespace exporter {

class Sink {
public:
    virtual ~Sink() = default;
    // A presented screen at its tick (ticks never go back).
    virtual void frame(const console::Screen& screen, std::int64_t tick) = 0;
    // A chapter begins with the next frame.
    virtual void chapter(std::int64_t, std::string_view /*label*/) {}
    // The speaker plays freq Hz for `ticks` ticks.
    virtual void sound(std::int64_t, int /*freq*/, double /*ticks*/) {}
    // The narrator begins typing a sentence (code page 437).
    virtual void sentence(std::int64_t, std::string_view /*text*/) {}
    // The pass ended at tick: the file is written out. Throws
    // std::runtime_error on a failure.
    virtual void finish(std::int64_t tick) = 0;
};

}  // namespace exporter

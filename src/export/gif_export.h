// An animated GIF of a pass through giflib: the 16 colours as the global
// palette, the first frame whole and then one frame for each change of the
// picture holding only the changed rectangle, the blink in its phase, each
// frame at its moment. GIF delays are whole hundredths of a second: every
// frame starts at its own moment rounded, so the rounding never adds up.
// Frames closer than 2 hundredths (which viewers slow down) are merged.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "export/output_file.h"
#include "export/picture_state.h"
#include "export/sink.h"

namespace exporter {

struct GifOptions {
    int scale = 1;
    double ticks_per_second = 18.2;
    int plays = 1;  // how many times viewers play it; 0 = endlessly
};

class GifExport : public Sink {
public:
    // Opens giflib on the output file's descriptor.
    GifExport(OutputFile& file, GifOptions options);
    ~GifExport() override;

    void frame(const console::Screen& screen, std::int64_t tick) override;
    void finish(std::int64_t tick) override;

    // Frames written so far.
    int frames_written() const { return frames_; }

private:
    // A frame whose delay is not known yet: a rectangle of pixels and the
    // hundredth of a second it starts at.
    struct Pending {
        int x0, y0, x1, y1;  // pixels [x0, x1) x [y0, y1)
        std::vector<std::uint8_t> pixels;
        std::int64_t cs;
    };
    double seconds(std::int64_t tick) const;
    // Brings the picture to `seconds`: blink changes on the way, then the
    // interval up to that moment closed.
    void advance(double seconds);
    // The picture changes at `seconds`: the one shown until then is final.
    void mark(double seconds);
    void collect() { unsettled_.add(state_.take_changed().rect); }
    // The picture of the interval now ending becomes the pending frame
    // (the one before it written), or is merged into a pending frame
    // shorter than the shortest delay.
    void close_interval();
    void extract(Pending& p) const;
    void write(const Pending& p, std::int64_t delay);
    void write_image(int x0, int y0, int x1, int y1, const std::uint8_t* pixels, std::int64_t delay);
    [[noreturn]] void fail(int error) const;

    OutputFile& file_;
    GifOptions options_;
    void* gif_ = nullptr;  // GifFileType
    PictureState state_;
    std::vector<std::uint8_t> shown_;  // what the frames written and pending show
    int width_, height_;
    std::optional<std::int64_t> first_tick_;
    double now_ = 0;
    std::int64_t open_cs_ = 0;
    CellBox unsettled_;  // cells changed since the interval opened
    std::optional<Pending> pending_;
    int frames_ = 0;
};

}  // namespace exporter

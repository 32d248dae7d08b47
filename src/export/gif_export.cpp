/*
 * Writes a run of text screens as an animated GIF through giflib, with only the changed rectangle
 * stored after the first picture. Each frame moves time forward through advance, which also steps
 * through the blink changes on the way; mark closes the open interval when the centisecond
 * changes, and close_interval turns what changed into pending_. A picture is written only when the
 * next visible one arrives, since its delay is not known before, so finish must be called to write
 * the last one. shown_ holds the pixels as they stand once pending_ is drawn.
 */
#include "export/gif_export.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "console/core/pc.h"

namespace exporter {
namespace {

GifFileType* as_gif(void* p) { return static_cast<GifFileType*>(p); }

// In centiseconds, the unit of GIF delays. Many viewers slow down frames with shorter delays than
// this.
constexpr std::int64_t min_delay_cs = 2;
// The delay field of a GIF frame has 16 bits.
constexpr std::int64_t max_delay_cs = 65535;

}  // namespace

GifExport::GifExport(OutputFile& file, GifOptions options)
    : file_(file), options_(options), state_(options.scale) {
    width_ = state_.pixels().width();
    height_ = state_.pixels().height();
    shown_.assign(static_cast<std::size_t>(width_) * height_, 0);
    int error = 0;
    const int fd = file_.release_fd();
    GifFileType* gif = EGifOpenFileHandle(fd, &error);
    if (!gif) fail(error);
    gif_ = gif;
    // Selects GIF89a, which the delay and loop extensions need; it has to be set before the screen
    // descriptor, because the header is written with that.
    EGifSetGifVersion(gif, true);
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = console::vga_rgb(i);
        // The casts keep the low byte: 0xAA5500 gives 0xAA, 0x55 and 0x00.
        colours[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                      static_cast<GifByteType>(rgb)};
    }
    ColorMapObject* map = GifMakeMapObject(16, colours);
    if (!map) fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    const int put = EGifPutScreenDesc(gif, width_, height_, 4, 0, map);
    // giflib keeps its own copy of the map, so this one is freed whether or not the call
    // succeeded.
    GifFreeMapObject(map);
    if (put != GIF_OK) fail(gif->Error);
    if (options_.plays != 1) {
        // The NETSCAPE2.0 extension: how many times to play it again (0: endlessly).
        const int again = options_.plays == 0 ? 0 : std::min(options_.plays - 1, 65535);
        // Low byte first: 301 plays are 300 repeats, 0x012C, stored as 0x2C, 0x01.
        const GifByteType loop[3] = {1, static_cast<GifByteType>(again & 0xFF), static_cast<GifByteType>(again >> 8)};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_OK || EGifPutExtensionBlock(gif, 3, loop) != GIF_OK ||
            EGifPutExtensionTrailer(gif) != GIF_OK)
            fail(gif->Error);
    }
}

GifExport::~GifExport() {
    // Still set only if finish did not get as far as closing the file. The error is dropped, as a
    // destructor should not throw.
    if (gif_) {
        int error = 0;
        EGifCloseFile(as_gif(gif_), &error);
    }
}

double GifExport::seconds(std::int64_t tick) const {
    return static_cast<double>(tick - first_tick_.value_or(tick)) / options_.ticks_per_second;
}

void GifExport::frame(const console::Screen& screen, std::int64_t tick) {
    if (!first_tick_) first_tick_ = tick;
    // Time moves on before the new screen is set, so the old one still blinks up to this tick and
    // its interval closes with its own pixels.
    advance(seconds(tick));
    state_.set_screen(screen);
    collect();
}

void GifExport::finish(std::int64_t tick) {
    if (!first_tick_) return;
    const double end = seconds(tick);
    advance(end);
    // If the end falls in the centisecond already open, advance has not closed it, and the last
    // change would otherwise be missing.
    close_interval();
    if (pending_) {
        // The last picture stays until the end; played again, it stays a
        // little longer, so that the end can be read.
        std::int64_t delay = std::llround(end * 100) - pending_->cs;
        if (options_.plays != 1) delay = std::max<std::int64_t>(delay, 300);
        write(*pending_, std::max<std::int64_t>(delay, 1));
        pending_.reset();
    }
    int error = 0;
    const int closed = EGifCloseFile(as_gif(gif_), &error);
    // Cleared before the result is checked, so the destructor does not close the file a second
    // time if fail throws.
    gif_ = nullptr;
    if (closed != GIF_OK) fail(error);
}

void GifExport::advance(double t) {
    while (state_.blinks()) {
        const double b = next_blink_change(now_);
        if (b > t) break;
        // mark comes before set_phase: it may close the interval, which reads the pixels as they
        // were until b.
        mark(b);
        state_.set_phase(phase_at(b));
        collect();
    }
    mark(t);
    state_.set_phase(phase_at(t));
    collect();
}

void GifExport::mark(double t) {
    now_ = t;
    // Rounding the absolute time keeps errors from adding up: 0.033, 0.066 and 0.099 s become 3, 7
    // and 10, giving delays of 4 and 3. Changes within the same centisecond share one interval,
    // and only their final state is seen.
    const std::int64_t cs = std::llround(t * 100);
    if (cs <= open_cs_) return;
    close_interval();
    open_cs_ = cs;
}

void GifExport::close_interval() {
    const CellBox box = unsettled_;
    unsettled_ = {};
    if (box.empty() && pending_) return;
    // An inside-out box, which the min and max below shrink to the differing pixels; it stays
    // inside out if none differ.
    Pending next{width_, height_, 0, 0, {}, open_cs_};
    if (!pending_ && frames_ == 0) {
        next = {0, 0, width_, height_, {}, open_cs_};
    } else if (!box.empty()) {
        // The pixels that differ from what is shown, inside the changed cells.
        const auto& now = state_.pixels();
        const int s = state_.pixels().scale();
        // Cell rectangles count from 1 and include their right and bottom edges; pixel ranges
        // count from 0 and exclude the end. Columns 3 to 4 become 2 to 4 cell widths, times the
        // scale.
        const int px0 = (box.rect.left - 1) * console::cell_width * s, px1 = box.rect.right * console::cell_width * s;
        const int py0 = (box.rect.top - 1) * console::cell_height * s, py1 = box.rect.bottom * console::cell_height * s;
        for (int y = py0; y < py1; ++y) {
            const std::uint8_t* a = now.pixels().data() + static_cast<std::size_t>(y) * width_;
            const std::uint8_t* b = shown_.data() + static_cast<std::size_t>(y) * width_;
            int x = px0;
            while (x < px1 && a[x] == b[x]) ++x;
            if (x == px1) continue;
            // Needs no lower bound, as the scan from the left has found a differing pixel at x.
            int r = px1 - 1;
            while (a[r] == b[r]) --r;
            next.x0 = std::min(next.x0, x);
            next.x1 = std::max(next.x1, r + 1);
            next.y0 = std::min(next.y0, y);
            next.y1 = std::max(next.y1, y + 1);
        }
    }
    if (next.x1 <= next.x0) return;  // nothing visible changed
    // The pending frame keeps its start time, so no time is lost: pending since 100 with this
    // interval opened at 101, it takes the union of both boxes and the newest pixels.
    if (pending_ && open_cs_ - pending_->cs < min_delay_cs) {
        // Too short to be shown: the pending frame shows this picture instead.
        pending_->x0 = std::min(pending_->x0, next.x0);
        pending_->y0 = std::min(pending_->y0, next.y0);
        pending_->x1 = std::max(pending_->x1, next.x1);
        pending_->y1 = std::max(pending_->y1, next.y1);
        extract(*pending_);
    } else {
        // open_cs_ is still the start of the interval being closed, so a picture pending since 100
        // and replaced at 150 gets a delay of 50.
        if (pending_) write(*pending_, open_cs_ - pending_->cs);
        extract(next);
        pending_ = std::move(next);
    }
    const auto& now = state_.pixels().pixels();
    // Outside this box shown_ already matches, so copying the box is enough for the next
    // comparison.
    for (int y = pending_->y0; y < pending_->y1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width_;
        std::copy(now.begin() + static_cast<std::ptrdiff_t>(row + pending_->x0),
                  now.begin() + static_cast<std::ptrdiff_t>(row + pending_->x1),
                  shown_.begin() + static_cast<std::ptrdiff_t>(row + pending_->x0));
    }
}

void GifExport::extract(Pending& p) const {
    const auto& now = state_.pixels().pixels();
    p.pixels.clear();
    p.pixels.reserve(static_cast<std::size_t>(p.x1 - p.x0) * (p.y1 - p.y0));
    for (int y = p.y0; y < p.y1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width_;
        p.pixels.insert(p.pixels.end(), now.begin() + static_cast<std::ptrdiff_t>(row + p.x0),
                        now.begin() + static_cast<std::ptrdiff_t>(row + p.x1));
    }
}

void GifExport::write(const Pending& p, std::int64_t delay) {
    write_image(p.x0, p.y0, p.x1, p.y1, p.pixels.data(), std::min(delay, max_delay_cs));
    // A longer stay than one delay holds: frames of one unchanged pixel.
    for (delay -= max_delay_cs; delay > 0; delay -= max_delay_cs) {
        const std::uint8_t pixel = p.pixels[0];
        write_image(p.x0, p.y0, p.x0 + 1, p.y0 + 1, &pixel, std::min(delay, max_delay_cs));
    }
}

void GifExport::write_image(int x0, int y0, int x1, int y1, const std::uint8_t* pixels, std::int64_t delay) {
    GifFileType* gif = as_gif(gif_);
    GraphicsControlBlock control{};
    // Leaves each image in place, so that a later one need cover only its own rectangle.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(delay);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    const int w = x1 - x0;
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK ||
        EGifPutImageDesc(gif, x0, y0, w, y1 - y0, false, nullptr) != GIF_OK)
        fail(gif->Error);
    for (int y = y0; y < y1; ++y)
        if (EGifPutLine(gif, const_cast<GifPixelType*>(pixels + static_cast<std::size_t>(y - y0) * w), w) != GIF_OK)
            fail(gif->Error);
    ++frames_;
}

void GifExport::fail(int error) const {
    // GifErrorString returns null for a code it does not know.
    const char* text = GifErrorString(error);
    file_.fail(text ? text : "the GIF cannot be written");
}

}  // namespace exporter

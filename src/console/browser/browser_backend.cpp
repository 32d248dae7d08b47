#include "console/browser/browser_backend.h"

#include <emscripten.h>

#include <array>
#include <cmath>

#include "console/core/cp437.h"
#include "console/browser/dom_key.h"
#include "console/core/pc.h"

// The page's side of each edge, in web/page.js (the object dpPage).
EM_JS(void, page_start,
      (double origin_ms, double speed, const std::uint32_t* unicode, const std::uint32_t* rgb, double blink_ms), {
    dpPage.start(origin_ms, speed, HEAPU32.subarray(unicode >> 2, (unicode >> 2) + 256),
                 HEAPU32.subarray(rgb >> 2, (rgb >> 2) + 16), blink_ms);
});
// The picture's palette indices, and for each of the 25 rows the first and
// last column drawn (0 when none), in cells from 1.
EM_JS(void, page_pixels, (const std::uint8_t* pixels, int width, int height, const std::int32_t* spans), {
    dpPage.pixels(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                  HEAP32.subarray(spans >> 2, (spans >> 2) + 50));
});
EM_JS(int, page_take_key, (char* buf, int size), {
    const e = dpPage.takeKey();
    if (!e) return 0;
    const key = lengthBytesUTF8(e.key) < size ? e.key : "Unidentified";
    stringToUTF8(key, buf, size);
    return 1 | (e.ctrl ? 2 : 0) | (e.alt ? 4 : 0) | (e.shift ? 8 : 0);
});
EM_ASYNC_JS(void, page_wait_event, (double ms), { await dpPage.nextKey(ms); });
EM_ASYNC_JS(void, page_sleep, (double ms), { await dpPage.sleep(ms); });
EM_JS(void, page_present,
      (const std::uint8_t* cells, int row, int col, int visible, int shape_start, int shape_end, double tick), {
    dpPage.present(HEAPU8.subarray(cells, cells + 4000), row, col, visible, shape_start, shape_end, tick);
});
EM_JS(void, page_key_taken, (double tick), { dpPage.keyTaken(tick); });
EM_JS(void, page_sound, (int freq, double seconds), { dpPage.sound(freq, seconds); });
EM_JS(void, page_typed, (const char* text), { dpPage.typed(UTF8ToString(text)); });
EM_JS(void, page_announce, (const char* text, int resumes), { dpPage.announce(UTF8ToString(text), !!resumes); });

namespace console {

namespace {
// The backend the page's blink timer reaches (the page runs one).
BrowserBackend* page_backend = nullptr;
}  // namespace

// Called by the page's blink timer.
extern "C" EMSCRIPTEN_KEEPALIVE void dp_page_blink(double refresh) {
    if (page_backend) page_backend->blink(static_cast<std::int64_t>(refresh));
}

static_assert(sizeof(Cell) == 2 && Screen::rows * Screen::cols * sizeof(Cell) == 4000,
              "the page reads the cells as 4000 bytes, character then attribute");

BrowserBackend::BrowserBackend(double speed) : clock_(speed) {
    std::array<std::uint32_t, 256> unicode{};
    for (int ch = 0; ch < 256; ++ch) unicode[ch] = cp437_to_unicode(static_cast<std::uint8_t>(ch));
    std::array<std::uint32_t, 16> rgb{};
    for (int c = 0; c < 16; ++c) rgb[c] = vga_rgb(c);
    // The page's blink timer runs at the cursor's pace, the faster of the two.
    const double blink_ms = 1000.0 * cursor_blink_refreshes / vga_refresh_hz;
    page_start(static_cast<double>(clock_.start_ns()) / 1e6, clock_.speed(), unicode.data(), rgb.data(), blink_ms);
    page_backend = this;
}

BrowserBackend::~BrowserBackend() {
    if (page_backend == this) page_backend = nullptr;
}

double BrowserBackend::ms_until(std::int64_t tick) const {
    const std::int64_t left_ns = clock_.start_ns() + clock_.tick_ns(tick) - monotonic_ns();
    return std::ceil(static_cast<double>(left_ns > 0 ? left_ns : 0) / 1e6);
}

void BrowserBackend::reached(std::int64_t tick) {
    if (!on_time_ || tick > *on_time_) on_time_ = tick;
}

std::int64_t BrowserBackend::now() {
    if (on_time_ && monotonic_ns() - (clock_.start_ns() + clock_.tick_ns(*on_time_)) <= late_tolerance_ns)
        return *on_time_;
    on_time_.reset();
    return clock_.now();
}

void BrowserBackend::sleep_until(std::int64_t tick) {
    // The deadline comes from the tick count; a timer that fires early only
    // sleeps again for the rest.
    while (clock_.now() < tick) page_sleep(ms_until(tick));
    reached(tick);
}

void BrowserBackend::take_page_keys() {
    std::array<char, 64> name{};
    for (int flags = page_take_key(name.data(), name.size()); flags != 0;
         flags = page_take_key(name.data(), name.size())) {
        const DomModifiers mods{(flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
        std::string key = pc_key_of_dom(name.data(), mods);
        if (!key.empty()) keys_.push_back(std::move(key));
    }
}

std::string BrowserBackend::poll_key() {
    take_page_keys();
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    page_key_taken(static_cast<double>(now()));
    return key;
}

void BrowserBackend::wait_for_key() {
    if (!keys_.empty()) return;
    for (take_page_keys(); keys_.empty(); take_page_keys()) page_wait_event(-1);
    // The key came when it came: the time from here on counts from it.
    on_time_.reset();
}

bool BrowserBackend::wait_for_key_until(std::int64_t tick) {
    for (take_page_keys(); keys_.empty(); take_page_keys()) {
        if (clock_.now() >= tick) {
            reached(tick);
            return false;
        }
        page_wait_event(ms_until(tick));
    }
    on_time_.reset();
    return true;
}

template <class Changed>
void BrowserBackend::draw_cells(Changed changed) {
    std::array<std::int32_t, 2 * Screen::rows> spans{};
    bool any = false;
    for (int row = 1; row <= Screen::rows; ++row) {
        int first = 0, last = 0;
        for (int col = 1; col <= Screen::cols; ++col) {
            if (!changed(row, col)) continue;
            if (!first) first = col;
            last = col;
        }
        if (!first) continue;
        pixels_.draw(shown_, phase_, Rect{row, first, row, last});
        spans[2 * (row - 1)] = first;
        spans[2 * (row - 1) + 1] = last;
        any = true;
    }
    if (any) page_pixels(pixels_.pixels().data(), pixels_.width(), pixels_.height(), spans.data());
}

void BrowserBackend::blink(std::int64_t refresh) {
    const BlinkPhase next = blink_phase_at_refresh(refresh);
    if (next == phase_) return;
    const bool text = next.text_on != phase_.text_on, cursor = next.cursor_on != phase_.cursor_on;
    phase_ = next;
    const auto& cells = shown_.cells();
    draw_cells([&](int row, int col) {
        const Cell cell = cells[static_cast<std::size_t>(row - 1) * Screen::cols + (col - 1)];
        return (text && attribute_blink(cell.attr)) ||
               (cursor && shown_.cursor_visible() && row == shown_.raw_row() && col == shown_.raw_col());
    });
}

void BrowserBackend::present(const Screen& screen) {
    // The tick the screen is for, read before the drawing takes its time.
    const auto tick = static_cast<double>(now());
    const Screen before = shown_;
    shown_ = screen;
    const bool whole = !drawn_;
    drawn_ = true;
    // The cells that changed, and those the cursor left and stands on.
    const auto at = [](const Screen& s, int row, int col) { return row == s.raw_row() && col == s.raw_col(); };
    draw_cells([&](int row, int col) {
        const std::size_t i = static_cast<std::size_t>(row - 1) * Screen::cols + (col - 1);
        return whole || before.cells()[i] != screen.cells()[i] || at(before, row, col) || at(screen, row, col);
    });
    page_present(reinterpret_cast<const std::uint8_t*>(screen.cells().data()), screen.raw_row(),
                 screen.raw_col(), screen.cursor_visible() ? 1 : 0, screen.shape_start(), screen.shape_end(), tick);
}

void BrowserBackend::sound(int freq, double ticks) {
    page_sound(freq, ticks / (RealClock::ticks_per_second * clock_.speed()));
}

namespace {

std::string utf8_of_cp437(std::string_view text) {
    std::string utf8;
    for (char c : text) append_utf8(utf8, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return utf8;
}

}  // namespace

void BrowserBackend::typed(std::string_view text) { page_typed(utf8_of_cp437(text).c_str()); }

void BrowserBackend::announce(std::string_view text, bool resumes) {
    page_announce(utf8_of_cp437(text).c_str(), resumes ? 1 : 0);
}

}  // namespace console

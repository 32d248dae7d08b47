/*
 * Runs the text console inside a web page: screens go out as pixels and cells, keys come in by
 * name and are turned into PC keys, and time is counted in ticks of a real clock. The waiting
 * calls suspend the C++ side while the page keeps running, so a blink, a speed change, a hold or
 * an interrupt can arrive in the middle of a wait. Those that affect a wait wake it, and its loop
 * then looks at the keys, the clock and the interrupt flag afresh. on_time_ remembers the last
 * deadline reached, so that small timer delays do not add up.
 */
#include "console/browser/browser_backend.h"

#include <emscripten.h>

#include <array>
#include <cmath>

#include "console/core/cp437.h"
#include "console/browser/dom_key.h"
#include "console/core/pc.h"

// The page's side of each edge, in web/page.js (the object dpPage).
EM_JS(void, page_start, (const std::uint32_t* unicode, const std::uint32_t* rgb, double blink_ms), {
    dpPage.start(HEAPU32.subarray(unicode >> 2, (unicode >> 2) + 256), HEAPU32.subarray(rgb >> 2, (rgb >> 2) + 16),
                 blink_ms);
});
// The picture's palette indices, and for each of the 25 rows the first and
// last column drawn (0 when none), in cells from 1.
EM_JS(void, page_pixels, (const std::uint8_t* pixels, int width, int height, const std::int32_t* spans), {
    dpPage.pixels(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                  HEAP32.subarray(spans >> 2, (spans >> 2) + 50));
});
EM_JS(void, page_clock, (double origin_ms, double speed, int held), { dpPage.clock(origin_ms, speed, !!held); });
EM_JS(void, page_wake, (), { dpPage.wake(); });
EM_JS(void, page_drop_keys, (), { dpPage.dropKeys(); });
// Returns 0 when no key is waiting, else bit 1 plus 2 for Ctrl, 4 for Alt and 8 for Shift:
// Ctrl+Shift gives 11. A name that would not fit with its terminating zero is replaced whole, not
// cut short into a different name.
EM_JS(int, page_take_key, (char* buf, int size), {
    const e = dpPage.takeKey();
    if (!e) return 0;
    const key = lengthBytesUTF8(e.key) < size ? e.key : "Unidentified";
    stringToUTF8(key, buf, size);
    return 1 | (e.ctrl ? 2 : 0) | (e.alt ? 4 : 0) | (e.shift ? 8 : 0);
});
// The callers pass -1 for a wait with no deadline.
EM_ASYNC_JS(void, page_wait_event, (double ms), { await dpPage.nextKey(ms); });
EM_ASYNC_JS(void, page_sleep, (double ms), { await dpPage.sleep(ms); });
// The page receives a view of the program's memory, not a copy, so the cells it sees can change
// once the call is over.
EM_JS(void, page_present,
      (const std::uint8_t* cells, int row, int col, int visible, int shape_start, int shape_end, double tick,
       int state), {
    dpPage.present(HEAPU8.subarray(cells, cells + 4000), row, col, visible, shape_start, shape_end, tick, state);
});
EM_JS(void, page_key_taken, (double tick, const char* pc_key), { dpPage.keyTaken(tick, UTF8ToString(pc_key)); });
EM_JS(void, page_sound, (int freq, double seconds), { dpPage.sound(freq, seconds); });
EM_JS(void, page_typed, (const char* text), { dpPage.typed(UTF8ToString(text)); });
EM_JS(void, page_announce, (const char* text, int resumes), { dpPage.announce(UTF8ToString(text), !!resumes); });

namespace console {
namespace {

// "0d", "0048": the bytes of a PC key in hex, for the page's tests.
std::string hex_of(std::string_view key) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : key) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed and index
        // outside the table.
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

}  // namespace

namespace {
// The backend the page's blink timer reaches (the page runs one).
BrowserBackend* page_backend = nullptr;
}  // namespace

// Called by the page's blink timer.
extern "C" EMSCRIPTEN_KEEPALIVE void dp_page_blink(double refresh) {
    // The timer may fire when no backend exists, before construction is done or after destruction.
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
    // Both tables are locals passed as views, so they hold good only during this call.
    page_start(unicode.data(), rgb.data(), blink_ms);
    tell_clock();
    page_backend = this;
}

BrowserBackend::~BrowserBackend() {
    // A backend that has already been replaced must not disconnect its successor.
    if (page_backend == this) page_backend = nullptr;
}

// The page keeps its own idea of the clock, so each change to the start, speed or hold has to be
// followed by this call. The start is converted from nanoseconds to milliseconds.
void BrowserBackend::tell_clock() const {
    page_clock(static_cast<double>(clock_.start_ns()) / 1e6, clock_.speed(), clock_.held() ? 1 : 0);
}

void BrowserBackend::observe(TickView tick, StateView state) {
    tick_view_ = std::move(tick);
    state_view_ = std::move(state);
}

void BrowserBackend::restart_clock() {
    // Only marks the restart: now() gives 0 until the next present starts the clock, so time spent
    // preparing the first screen is not counted.
    starting_ = true;
    on_time_.reset();
}

void BrowserBackend::start_clock() {
    // The fresh clock keeps the speed but would lose a hold, so the hold is carried over by hand.
    const bool held = clock_.held();
    clock_ = RealClock(clock_.speed());
    if (held) clock_.hold();
    on_time_ = 0;
    starting_ = false;
    tell_clock();
}

void BrowserBackend::set_speed(double speed) {
    clock_.set_speed(speed);
    on_time_.reset();
    tell_clock();
    page_wake();  // a wait under way measured its time at the old speed
}

void BrowserBackend::hold(bool held) {
    // Holds do not nest: one release ends a hold however often it was asked for.
    if (held == clock_.held()) return;
    if (held)
        clock_.hold();
    else
        clock_.release();
    on_time_.reset();
    tell_clock();
    // A wait begun during a hold has no deadline and would sleep on after the release; one begun
    // before the hold would end too early.
    page_wake();
}

void BrowserBackend::interrupt() {
    // Nothing is thrown here; the exception comes out of the waiting call, at its next
    // check_interrupt.
    interrupted_ = true;
    page_wake();
}

void BrowserBackend::check_interrupt() {
    if (!interrupted_) return;
    // Cleared before the throw, so one interrupt is raised once. Keys typed before it are dropped
    // here and in the page, so they cannot answer whatever runs next.
    interrupted_ = false;
    keys_.clear();
    page_drop_keys();
    throw Interrupted{};
}

double BrowserBackend::ms_until(std::int64_t tick) const {
    if (clock_.held()) return -1;
    const std::int64_t left_ns = clock_.start_ns() + clock_.tick_ns(tick) - monotonic_ns();
    // Rounded up so that the timer does not aim short of the deadline: 1200000 ns left gives 2 ms.
    // A deadline already past gives 0.
    return std::ceil(static_cast<double>(left_ns > 0 ? left_ns : 0) / 1e6);
}

void BrowserBackend::reached(std::int64_t tick) {
    // Moves only forward; waiting for an earlier tick does not pull the time back.
    if (!on_time_ || tick > *on_time_) on_time_ = tick;
}

std::int64_t BrowserBackend::now() {
    if (starting_) return 0;
    // A wait that ended slightly late still reports the tick it waited for. If a sleep until tick
    // 100 wakes just inside 101, the next delay is counted from 100, as long as the lateness is
    // within the tolerance.
    if (on_time_ && monotonic_ns() - (clock_.start_ns() + clock_.tick_ns(*on_time_)) <= late_tolerance_ns)
        return *on_time_;
    on_time_.reset();
    return clock_.now();
}

void BrowserBackend::sleep_until(std::int64_t tick) {
    // The deadline comes from the tick count; a timer that fires early only
    // sleeps again for the rest.
    check_interrupt();
    while (clock_.now() < tick) {
        page_sleep(ms_until(tick));
        check_interrupt();
    }
    reached(tick);
}

void BrowserBackend::take_page_keys() {
    std::array<char, 64> name{};
    for (int flags = page_take_key(name.data(), name.size()); flags != 0;
         flags = page_take_key(name.data(), name.size())) {
        const DomModifiers mods{(flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
        std::string key = pc_key_of_dom(name.data(), mods);
        // Keys with no PC equivalent are dropped, so a wait can be woken by a key and still find
        // the queue empty.
        if (!key.empty()) keys_.push_back(std::move(key));
    }
}

std::string BrowserBackend::poll_key() {
    take_page_keys();
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    // Sent as hex because a PC key can begin with a zero byte, which would end a C string at once.
    page_key_taken(static_cast<double>(tick_view_ ? tick_view_() : now()), hex_of(key).c_str());
    return key;
}

void BrowserBackend::wait_for_key() {
    check_interrupt();
    if (!keys_.empty()) return;
    // Loops because a wake need not bring a usable key: a speed change or a hold also ends the
    // page's wait.
    for (take_page_keys(); keys_.empty(); take_page_keys()) {
        page_wait_event(-1);
        check_interrupt();
    }
    // The key came when it came: the time from here on counts from it.
    on_time_.reset();
}

bool BrowserBackend::wait_for_key_until(std::int64_t tick) {
    check_interrupt();
    // Keys are looked at before the clock, so one already waiting wins even when the tick has
    // passed. It stays queued for poll_key.
    for (take_page_keys(); keys_.empty(); take_page_keys()) {
        if (clock_.now() >= tick) {
            reached(tick);
            return false;
        }
        page_wait_event(ms_until(tick));
        check_interrupt();
    }
    on_time_.reset();
    return true;
}

// Redraws one stretch per row, from the first changed cell to the last, including unchanged cells
// between. Changes at columns 5 and 9 of row 3 draw 5 to 9 and set spans[4] to 5 and spans[5] to
// 9. It draws from shown_ and phase_, so callers update those first.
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
    // Only blinking text and the cell under a visible cursor can look different, and each only
    // when its own phase flipped.
    draw_cells([&](int row, int col) {
        const Cell cell = cells[static_cast<std::size_t>(row - 1) * Screen::cols + (col - 1)];
        return (text && attribute_blink(cell.attr)) ||
               (cursor && shown_.cursor_visible() && row == shown_.raw_row() && col == shown_.raw_col());
    });
}

void BrowserBackend::present(const Screen& screen) {
    // Tick 0 is thus the moment the first screen is presented.
    if (starting_) start_clock();
    // The tick the screen is for, read before the drawing takes its time.
    const auto tick = static_cast<double>(tick_view_ ? tick_view_() : now());
    // Copied because shown_ must already hold the new screen when draw_cells reads it, while the
    // comparison still needs the old one.
    const Screen before = shown_;
    shown_ = screen;
    const bool whole = !drawn_;
    drawn_ = true;
    // The cells that changed, and those the cursor left and stands on.
    const auto at = [](const Screen& s, int row, int col) { return row == s.raw_row() && col == s.raw_col(); };
    draw_cells([&](int row, int col) {
        const std::size_t i = static_cast<std::size_t>(row - 1) * Screen::cols + (col - 1);
        // The cursor's old and new cells are redrawn even when their text is the same; otherwise
        // its image would stay behind or not appear.
        return whole || before.cells()[i] != screen.cells()[i] || at(before, row, col) || at(screen, row, col);
    });
    // Called even when no pixel changed, so the page hears of every presented screen, after its
    // pixels.
    page_present(reinterpret_cast<const std::uint8_t*>(screen.cells().data()), screen.raw_row(),
                 screen.raw_col(), screen.cursor_visible() ? 1 : 0, screen.shape_start(), screen.shape_end(), tick,
                 state_view_ ? state_view_(screen) : 0);
}

void BrowserBackend::sound(int freq, double ticks) {
    // The length shrinks as the speed grows, while the pitch stays: at speed 2 the same ticks last
    // half as long.
    page_sound(freq, ticks / (RealClock::ticks_per_second * clock_.speed()));
}

namespace {

std::string utf8_of_cp437(std::string_view text) {
    std::string utf8;
    for (char c : text) append_utf8(utf8, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return utf8;
}

}  // namespace

// The temporary string lives until the call returns, which keeps the pointer valid for the page to
// read.
void BrowserBackend::typed(std::string_view text) { page_typed(utf8_of_cp437(text).c_str()); }

void BrowserBackend::announce(std::string_view text, bool resumes) {
    page_announce(utf8_of_cp437(text).c_str(), resumes ? 1 : 0);
}

}  // namespace console

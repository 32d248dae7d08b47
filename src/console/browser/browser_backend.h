// The browser backend: the real tick clock on the page's monotonic clock,
// keys from the page's keyboard events (and its tap and buttons), the
// screen drawn into the page, and the click through Web Audio. Its waits
// hand control back to the page's event loop (emscripten's Asyncify): a
// delay sleeps on a timer to the tick's absolute deadline, a wait for a key
// sleeps until the page reports one, so a waiting page uses no processor.
// A page's timers fire late now and then (a layout, a collection); a wake
// late by up to 50 ms counts as on time, so the scenes'
// next delays are measured from the tick they meant and the page keeps to
// the tick grid. A wake later than that (a hidden tab is woken about once a
// second) is taken as it is: the demonstration goes on from where it is.
// The page steers the run too: a change of speed takes effect at the next
// tick, a hold stops the clock where it stands (a hidden page), and an
// interruption ends the run at its next wait, so that the program can
// start it again elsewhere (a seek, run again).
// The page's picture is the pixel renderer's (console/core/pixels.h): each
// present draws the cells that changed, the page's blink timer asks for the
// cells that blink, and the page is handed the palette indices with the
// cells drawn.
// Compiled only for the page (emscripten); the page's script is web/page.js.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/core/backend.h"
#include "console/core/pixels.h"
#include "console/core/real_clock.h"
#include "console/core/screen.h"

namespace console {

// Thrown out of a wait of the browser backend once the page has asked for
// the run to be interrupted; the program catches it and starts again. Not
// a std::exception, so that nothing that handles errors takes it for one.
struct Interrupted {};

class BrowserBackend : public Backend {
public:
    // Hands the page the clock's origin and speed, the code page 437 table
    // and the VGA palette it draws with.
    explicit BrowserBackend(double speed);
    ~BrowserBackend() override;
    BrowserBackend(const BrowserBackend&) = delete;
    BrowserBackend& operator=(const BrowserBackend&) = delete;

    std::int64_t now() override;
    void sleep_until(std::int64_t tick) override;
    std::string poll_key() override;
    void wait_for_key() override;
    bool wait_for_key_until(std::int64_t tick) override;
    void present(const Screen& screen) override;
    void sound(int freq, double ticks) override;
    void typed(std::string_view text) override;
    void announce(std::string_view text, bool resumes) override;

    // The blink at `refresh` refreshes since the page's blink began: the
    // cells whose look changes are drawn again and handed to the page.
    void blink(std::int64_t refresh);

    // What the page is told with each frame and key taken besides the
    // screen: the tick of the demonstration's own clock (a run started
    // ahead is later than this clock), and a number the page reads as
    // what the viewer's keys do now. Unset: this clock's tick, and 0.
    using TickView = std::function<std::int64_t()>;
    using StateView = std::function<int(const Screen&)>;
    void observe(TickView tick, StateView state);

    // A new run: the clock reads tick 0 until the run's first frame is
    // shown, and counts from then, at the same speed, held or not. So a
    // run ahead to a later frame (a seek) goes on from that frame's tick
    // exactly, however long running ahead took.
    void restart_clock();
    // Runs at `speed` from the next tick on; the page's clock follows.
    void set_speed(double speed);
    // Stops the clock (and so every wait) where it stands, or starts it
    // again from there.
    void hold(bool held);
    // Makes the next wait (or the one under way) throw Interrupted, with
    // the keys that wait dropped.
    void interrupt();

private:
    // Throws Interrupted when asked to.
    void check_interrupt();
    // Starts the clock of a new run at tick 0, now.
    void start_clock();
    // Tells the page the clock's origin and speed.
    void tell_clock() const;
    // Draws the cells of the shown screen for which changed(row, col) holds
    // (rows and columns from 1) and hands the page the picture.
    template <class Changed>
    void draw_cells(Changed changed);
    // Moves the page's waiting keyboard events into keys_, as PC keys.
    void take_page_keys();
    // Whole milliseconds from now until `tick` begins (0 once it has; -1,
    // until woken, while the clock is held).
    double ms_until(std::int64_t tick) const;
    // Notes that a wait reached `tick`, which counts as now while on time.
    void reached(std::int64_t tick);

    // How late a wake may be and still count as on time.
    static constexpr std::int64_t late_tolerance_ns = 50'000'000;

    RealClock clock_;
    // The tick the last sleep was for, while it still counts as now.
    std::optional<std::int64_t> on_time_;
    std::deque<std::string> keys_;
    TickView tick_view_;
    StateView state_view_;
    bool interrupted_ = false;
    bool starting_ = false;  // restarted, the first frame not yet shown
    Screen shown_;
    bool drawn_ = false;  // shown_ has been drawn whole once
    PixelScreen pixels_{1};
    BlinkPhase phase_;
};

}  // namespace console

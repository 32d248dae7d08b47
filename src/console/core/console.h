// The console the scenes use: the screen operations of the PC text screen
// plus the tick delay, the keyboard poll, the wait for a key and the sound.
// It presents the screen before every wait, so each typed character appears
// on its own tick and nothing is drawn twice. Keys pass through the PC's
// keyboard buffer (at most 15 wait; more are dropped with a beep, which the
// backend sounds or not), whatever backend delivers them, and Pause/Break or
// Ctrl-S freezes the demonstration at once, in a delay as well, until any
// key: the frozen time is taken out of the tick count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/core/backend.h"
#include "console/core/key_buffer.h"
#include "console/core/screen.h"

namespace console {

class Console {
public:
    explicit Console(Backend& backend) : backend_(backend) {}

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // Screen operations, named as the scenes use them.
    void cls() { screen_.clear(); }
    void color(int fg, int bg) { screen_.set_color(fg, bg); }
    void color_fg(int fg) { screen_.set_color(fg, std::nullopt); }
    void color_bg(int bg) { screen_.set_color(std::nullopt, bg); }
    void locate(int row, int col) { screen_.locate(row, col); }
    void locate(int row, int col, bool visible) { screen_.locate(row, col, visible ? 1 : 0); }
    void locate(int row, int col, bool visible, int shape_start, int shape_end) {
        screen_.locate(row, col, visible ? 1 : 0, shape_start, shape_end);
    }
    void cursor(bool visible) { screen_.locate(std::nullopt, std::nullopt, visible ? 1 : 0); }
    void cursor(bool visible, int shape_start, int shape_end) {
        screen_.locate(std::nullopt, std::nullopt, visible ? 1 : 0, shape_start, shape_end);
    }
    void print(std::string_view text, End end = End::none) { screen_.print(text, end); }
    void print_line(std::string_view text) { screen_.print(text, End::line); }
    void print_number(long value, End end = End::none) { screen_.print_number(value, end); }
    void tab(int n) { screen_.tab(n); }
    // The next five keep the names of the PC BASIC statements and functions
    // the scenes were written against, so a scene reads as its script does.
    // VIEW PRINT: text prints and scrolls only in rows top to bottom.
    void view_print(int top, int bottom) { screen_.set_viewport(top, bottom); }
    // VIEW PRINT with no rows: the whole screen again.
    void view_print_reset() { screen_.reset_viewport(); }
    // KEY OFF: row 25 no longer shows the function-key line.
    void key_off() { screen_.function_key_line_off(); }
    // CSRLIN and POS: the cursor's row and column (from 1).
    int csrlin() const { return screen_.cursor_row(); }
    int pos() const { return screen_.cursor_col(); }

    // Waits `ticks` ticks of the tick clock: until the counter has changed
    // that many times, so between ticks - 1 and ticks periods. 0 and
    // negative counts return at once.
    void delay(int ticks);
    // Takes one waiting key, or "" when none waits. Never blocks.
    std::string poll_key();
    // Presents, then sleeps until a key arrives and takes it.
    std::string wait_key();
    // Plays a tone (the contact screen's key click).
    void sound(int freq, double ticks) { backend_.sound(freq, ticks); }
    // Tells the backend the narrator has typed `text`.
    void typed(std::string_view text) { backend_.typed(text); }
    // Tells the backend the narrator begins typing `text`.
    void typing(std::string_view text) { backend_.typing(text); }
    // Tells the backend the screen now asks or shows `text` (a prompt);
    // `resumes` when the narration goes on afterwards from where it was.
    void announce(std::string_view text, bool resumes = false) { backend_.announce(text, resumes); }
    // The tick clock's current count, frozen time left out.
    std::int64_t tick() { return backend_.now() - frozen_; }
    // Keys waiting in the keyboard buffer.
    std::size_t keys_waiting() const { return keys_.size(); }
    // Ticks spent frozen so far.
    std::int64_t frozen_ticks() const { return frozen_; }
    // Shows the screen as it is now.
    void present() { backend_.present(screen_); }

    // The tone of a key dropped because the buffer is full.
    static constexpr int full_buffer_hz = 880;
    static constexpr double full_buffer_ticks = 2.0;

private:
    // Moves the keys that arrived into the buffer, dropping those that do
    // not fit; a freeze key freezes at once instead.
    void take_arrivals();
    // Holds everything until the next key arrives (that key is used up).
    void freeze();

    Backend& backend_;
    Screen screen_;
    KeyBuffer keys_;
    std::int64_t frozen_ = 0;
};

}  // namespace console

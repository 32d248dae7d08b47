/*
 * Paces text on the console's delay and takes the viewer's keys between steps. pause_check keeps
 * the key it polled in the shared pause_key, holds in suspend on a space and leaves the running
 * scene by exception on Enter.
 */
#include "stage/narrator.h"

namespace stage {
namespace {

// Holds the demonstration until the SPACEBAR, with the resume prompt on row
// 25; afterwards row 25 shows the suspend hint and the cursor goes back.
void suspend(Demo& demo) {
    auto& con = demo.con;
    // Saved before the prompt moves the cursor, so interrupted typing resumes in place.
    const int row = con.csrlin();
    const int col = con.pos();
    con.locate(25, 1);
    con.print(resume_prompt);
    con.announce(suspended_announcement, true);
    // Other keys are dropped here, Enter included.
    while (con.wait_key() != " ") {
    }
    demo.state.pause_key.clear();
    con.locate(25, 1);
    con.print(suspend_hint);
    con.locate(row, col);
}

}  // namespace

void wait_ticks(Demo& demo, int ticks) { demo.con.delay(ticks); }

void type_text(Demo& demo, std::string_view text, int ticks, const TypeOptions& options) {
    demo.con.typing(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        wait_ticks(demo, ticks);
        // break_at 5 moves the cursor before text[4]; 0 means no break.
        if (options.break_at > 0 && static_cast<int>(i) + 1 == options.break_at)
            demo.con.locate(options.break_row, options.break_col);
        // Follows the break move, so a suspension restores the new position.
        if (options.pause_each) pause_check(demo);
        demo.con.print(text.substr(i, 1));
        if (options.click && text[i] != ' ') demo.con.sound(12500, 0.35);
    }
    demo.con.typed(text);
}

void pause_check(Demo& demo) {
    demo.state.pause_key = demo.con.poll_key();
    if (demo.state.pause_key == " ") {
        demo.state.pause_key.clear();
        suspend(demo);
    } else if (demo.state.pause_key == "\r") {
        throw Abandon{};
    }
}

}  // namespace stage

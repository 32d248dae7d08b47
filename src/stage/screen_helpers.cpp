// The shared screen helpers.
#include "stage/screen_helpers.h"

#include <string>

namespace stage {

void put_run(console::Console& con, int row, int col, int count, unsigned char ch, Cursor cursor) {
    // Also guards the cast below, where a negative count would become a huge length.
    if (count <= 0) return;
    print_at(con, row, col, std::string(static_cast<std::size_t>(count), static_cast<char>(ch)), console::End::none,
             cursor);
}

void blank_run(console::Console& con, int row, int col, int count, Cursor cursor) {
    put_run(con, row, col, count, ' ', cursor);
}

void print_at(console::Console& con, int row, int col, std::string_view text, console::End end, Cursor cursor) {
    // Keep uses the call without a visibility argument.
    if (cursor == Cursor::hide) con.locate(row, col, false);
    else con.locate(row, col);
    con.print(text, end);
}

// Colours are read from the model at each call, so a change there shows from the next call on.
void normal_colours(Demo& demo) { demo.con.color(demo.state.model.text_fg, demo.state.model.text_bg); }

// The model stays as it is, so normal_colours undoes this.
void on_normal(Demo& demo, int fg) { demo.con.color(fg, demo.state.model.text_bg); }

}  // namespace stage

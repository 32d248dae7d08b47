/*
 * Ends the demonstration in two scenes, each returning the scene to run next. The contact screen
 * limits output to rows 10 to 23, types its lines there and leaves that limit set. The prompt
 * clears nothing, so it is drawn over whatever is showing, then one key decides between start-up
 * and quitting.
 */
#include "opening_closing/closing.h"

#include <string>

#include "opening_closing/maker_texts.h"
#include "stage/frames.h"
#include "stage/narrator.h"
#include "stage/screen_helpers.h"
#include "stage/state_changes.h"

namespace opening_closing {
namespace {

constexpr std::size_t total_length() {
    std::size_t n = 0;
    for (auto line : closing_lines) n += line.size();
    return n;
}
// The longest lines, 58 characters from column 10, end at column 67, inside the frame's right edge
// at 79.
static_assert(closing_lines[0].size() == 58 && closing_lines[1].size() == 56 &&
              closing_lines[2].size() == 56 && closing_lines[3].size() == 58 &&
              closing_lines[4].size() == 58 && closing_lines[5].size() == 58 &&
              closing_lines[6].size() == 31 && total_length() == 375);
static_assert(run_again_text.size() == 35);

}  // namespace

stage::Scene run_contact_screen(stage::Demo& demo) {
    stage::begin_chapter(demo.state, stage::Chapter::contact);
    auto& con = demo.con;
    const auto& m = demo.state.model;
    con.color(m.text_fg, m.text_bg);
    con.locate(24, 1);
    con.print(std::string(80, ' '));
    con.color(stage::pc::black, stage::pc::light_cyan);
    con.view_print(10, 23);
    con.cls();
    // Double-line frame in the window's colours, corners at (10, 2) and (23, 79).
    stage::double_box(con, console::Rect{10, 2, 23, 79}, stage::pc::black, stage::pc::light_cyan);

    con.color(stage::pc::black, stage::pc::light_cyan);
    con.locate(12, 10, true, 1, 0);
    // Line k is typed on row 11 + k, so the seventh lands on row 18 and the cursor ends on row 19.
    for (std::size_t k = 1; k <= closing_lines.size(); ++k) {
        stage::type_text(demo, closing_lines[k - 1], stage::typing_ticks, stage::TypeOptions{.click = true});
        con.locate(12 + static_cast<int>(k), 10, true);
    }
    return stage::Scene::run_again;
}

stage::Scene run_again_prompt(stage::Demo& demo) {
    // The prompt ends whatever chapter it follows, an abandoned one too.
    stage::begin_chapter(demo.state, stage::Chapter::none);
    auto& con = demo.con;
    con.locate(21, 25, false);
    con.print(run_again_text, console::End::line);
    con.color(stage::pc::black, stage::pc::light_cyan);
    con.locate(25, 6);
    con.print(maker_notice);
    // The text starts at column 25 and its 34th character is the offered R, so column 58 puts the
    // cursor on it.
    con.locate(21, 58, true, 6, 8);
    con.announce(run_again_announcement);
    std::string key = con.wait_key();
    if (key == "R" || key == "r" || key == "\r") {
        // Start-up renews the state but not the console, so the row limit is lifted before its
        // cls.
        con.view_print_reset();
        return stage::Scene::startup;
    }
    return stage::Scene::quit;
}

}  // namespace opening_closing

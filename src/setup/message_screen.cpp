// The message screen: the messages in memory, and the scripted change of
// message 1 (its number keyed, a new text typed), after which the list is
// drawn again with message 1 in bright white and the dispatcher follows at
// once.
#include "setup/message_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/core/number_format.h"
#include "setup/screen_parts.h"
#include "stage/frames.h"
#include "stage/narrator.h"
#include "stage/screen_helpers.h"
#include "stage/state_changes.h"

namespace setup {
namespace {

constexpr std::string_view title = " MESSAGE CHANGE SCREEN ";
constexpr std::string_view list_intro = " Messages now read:";
constexpr std::string_view number_typed = "1";
constexpr std::string_view message_prompt = " Message: ";
constexpr std::string_view message_typed =
    " You can type in messages here to appear on your schedule.";
static_assert(message_typed.size() == 58);

// Numbers a new message may take: from message_count + 1 up to this.
constexpr int last_new_message = 5;
// Message i stands on row 2i + 5; row 24 is the last the screen prints
// on, so only messages 1 to 9 are listed even when 10 or 11 are loaded.
constexpr int listed_messages = 9;
// A text is shown on its own row only: columns 7 to 80.
constexpr std::size_t message_width = 74;

// Clears the screen and draws the frame, the title and the message list,
// message 1 in bright white once it has been changed.
void draw_list(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    stage::normal_colours(demo);
    con.cls();
    stage::full_screen_block_frame(con);
    stage::show_screen(m, model::screen_messages);
    con.locate(1, 27, true);
    con.print_line(std::string(25, ' '));  // a gap in the frame's top edge
    con.locate(2, 28, true);
    con.print_line(title);
    con.locate(4, 2);
    con.print_line(list_intro);
    const int count = std::clamp<int>(m.message_count, 0, listed_messages);
    for (int i = 1; i <= count; ++i) {
        stage::on_normal(demo, stage::pc::light_green);
        con.locate(2 * i + 5, 2);
        con.print_number(i);
        con.print(". ");
        if (i == 1 && demo.state.setup.message_done == 1) stage::on_normal(demo, stage::pc::bright_white);
        else stage::normal_colours(demo);
        con.print_line(std::string_view(m.message_text[static_cast<std::size_t>(i)]).substr(0, message_width));
        stage::normal_colours(demo);
    }
}

// The scripted change: message 1 chosen, creating it when the list is
// shorter, and the new text typed and stored.
void change_message(stage::Demo& demo) {
    auto& con = demo.con;
    auto& m = demo.state.model;
    auto& setup = demo.state.setup;
    stage::normal_colours(demo);
    con.locate(18, 18);
    con.print_line(std::string(61, ' '));
    con.locate(20, 9);
    con.print_line(std::string(59, ' '));
    con.locate(18, 18, false);
    print_marked(demo, "Press  ", "Number", " of Message to change (or create).  ");
    stage::on_normal(demo, stage::pc::bright_white);
    stage::wait_ticks(demo, 2);
    con.print_line(number_typed);
    stage::wait_ticks(demo, 2);
    con.cursor(false);
    status_bar(demo, keys_bar_wide);
    stage::show_screen(m, model::screen_message_number);

    setup.selected_message = static_cast<std::int16_t>(console::rounded_value(number_typed));
    if (setup.selected_message > m.message_count && setup.selected_message <= last_new_message)
        m.message_count = setup.selected_message;
    stage::on_normal(demo, stage::pc::bright_white);
    con.locate(20, 8);
    con.print_line(message_prompt);
    stage::show_screen(m, model::screen_message_typing);
    con.key_off();
    con.cursor(false);
    status_bar(demo, escape_bar_centred);
    stage::wait_ticks(demo, 2);

    con.locate(20, 19, true);
    stage::on_normal(demo, stage::pc::bright_white);
    stage::type_text(demo, message_typed, stage::typing_ticks);
    stage::wait_ticks(demo, 2);
    stage::normal_colours(demo);
    setup.message_done = 1;
    // The script always keys message 1; a number outside the list stores nothing.
    if (setup.selected_message >= 1 && setup.selected_message <= m.message_count &&
        setup.selected_message <= model::max_messages)
        m.message_text[static_cast<std::size_t>(setup.selected_message)] = message_typed;
}

}  // namespace

stage::Scene run_message_screen(stage::Demo& demo) {
    draw_list(demo);
    if (demo.state.setup.message_done != 1) {
        change_message(demo);
        draw_list(demo);
    }
    return stage::Scene::dispatcher;
}

}  // namespace setup

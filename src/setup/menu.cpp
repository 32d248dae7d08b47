// The changes menu: five items, each with its letter, choice code and row;
// the highlight order over the items and the scripted keys of the tour.
#include "setup/menu.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "stage/frames.h"
#include "stage/narrator.h"
#include "stage/screen_helpers.h"

namespace setup {
namespace {

struct MenuItem {
    int row;
    std::string_view text;  // its second character is where the letter goes
    char letter;
    char choice;
};

// Item texts keep their widths: 13 characters, the last one 12.
constexpr std::array<MenuItem, 5> menu_items{{
    {7, "  ersonnel   ", 'P', 'A'},
    {8, "  ours/Shifts", 'H', 'B'},
    {9, "  epartments ", 'D', 'C'},
    {10, "  essages    ", 'M', 'D'},
    {11, "  cheduling ", 'S', 'E'},
}};

constexpr std::string_view menu_title = "Changes Screen";
constexpr std::string_view menu_prompt = "Press Letter of Choice ";
constexpr std::string_view out_of_bounds = "KEY OUT OF BOUNDS";
constexpr std::string_view highlight_order = "PHDMS";  // highlight index 1 to 5
constexpr std::string_view scripted_keys = "PHMDS";    // one per key reader run
constexpr int item_col = 35;

// The letter at position `index` (from 1) of `letters`, or 0 outside it.
char letter_at(std::string_view letters, int index) {
    if (index < 1 || index > static_cast<int>(letters.size())) return 0;
    return letters[static_cast<std::size_t>(index - 1)];
}

// Choice code of a key letter in either case, or none.
std::optional<char> choice_of(char key) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    for (const auto& item : menu_items)
        if (key != 0 && item.letter == upper) return item.choice;
    return std::nullopt;
}

}  // namespace

void draw_menu(stage::Demo& demo, int highlight) {
    auto& con = demo.con;
    const char lit = letter_at(highlight_order, highlight);
    con.color(stage::pc::light_cyan, stage::pc::blue);
    con.locate(5, item_col);
    con.print(menu_title);
    for (const auto& item : menu_items) {
        const bool on = lit != 0 && item.letter == lit;
        const int bg = on ? stage::pc::white : stage::pc::blue;
        con.color(on ? stage::pc::black : stage::pc::white, bg);
        con.locate(item.row, item_col);
        con.print(item.text);
        con.color(stage::pc::bright_white, bg);
        con.locate(item.row, item_col + 1);
        con.print(std::string(1, item.letter));
    }
    con.color(stage::pc::light_green, stage::pc::blue);
    con.locate(13, 30);
    con.print(menu_prompt);
    stage::wait_ticks(demo, 20);
    con.color_fg(stage::pc::bright_white);
    con.print_line(lit != 0 ? std::string(1, lit) : std::string());
    stage::wait_ticks(demo, 20);
}

void read_menu_key(stage::Demo& demo) {
    auto& con = demo.con;
    auto& setup = demo.state.setup;
    con.cursor(false);
    stage::menu_frame(con);
    draw_menu(demo, setup.menu_visits);
    setup.key_index = static_cast<std::int16_t>(setup.key_index + 1);
    if (!choice_of(letter_at(scripted_keys, setup.key_index))) {
        // The echo ended its line, so this stands at the start of row 14.
        con.color(stage::pc::bright_white, stage::pc::blue);
        con.print_line(out_of_bounds);
        stage::menu_frame(con);
    }
    stage::wait_ticks(demo, 5);
}

}  // namespace setup

// The loader scene: clears the schedule held before, looks for the file
// named by file_date, shows the not-found notice when nothing of that name
// is there, reads the file into the model with the maker's notice on the
// screen while it reads, and hands over to the grid draw.
#include "files/loader.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <string>
#include <string_view>

#include "files/schedule_reader.h"
#include "files/week_source.h"
#include "stage/narrator.h"
#include "stage/screen_helpers.h"

namespace files {
namespace {

struct NoticePart {
    int row;
    int col;
    bool hide_cursor;
    std::string_view text;
};

// The maker's notice, printed in three parts while the file is read.
constexpr std::array<NoticePart, 3> maker_notice_parts = {{
    {7, 4, false, "DUTYPLANNER   Weekly staff scheduling for stores and departments"},
    {12, 32, true, "Copyright (c) 1999"},
    {17, 50, true, "Rosterwell Sample Systems Inc."},
}};

// The not-found notice: the text, then the directory searched and ":".
constexpr std::string_view not_found_text = " Error finding file in drive ";
constexpr int not_found_row = 12;
constexpr int not_found_col = 27;
constexpr int not_found_fg = stage::pc::blinking(stage::pc::yellow);
constexpr int not_found_ticks = 50;
constexpr int erase_col = 25;
constexpr int erase_width = 50;
// Room for the directory so that the notice and its ":" end by column 80.
constexpr std::size_t directory_width = 80 - not_found_col + 1 - not_found_text.size() - 1;

// The current directory, cut from the left to `width` characters.
std::string searched_directory(std::size_t width) {
    char buffer[PATH_MAX];
    std::string dir = getcwd(buffer, sizeof buffer) ? buffer : ".";
    if (dir.size() <= width) return dir;
    return "..." + dir.substr(dir.size() - (width - 3));
}

// Shows the blinking not-found notice for 50 ticks, then blanks it.
void show_not_found(stage::Demo& demo) {
    auto& con = demo.con;
    con.color_fg(not_found_fg);
    con.locate(not_found_row, not_found_col);
    con.print_line(std::string(not_found_text) + searched_directory(directory_width) + ":");
    stage::wait_ticks(demo, not_found_ticks);
    con.color_fg(demo.state.model.text_fg);
    con.locate(not_found_row, erase_col);
    con.print_line(std::string(erase_width, ' '));
}

// Prints one part of the maker's notice and shows it at once.
void show_notice_part(stage::Demo& demo, const NoticePart& part) {
    if (part.hide_cursor)
        demo.con.locate(part.row, part.col, false);
    else
        demo.con.locate(part.row, part.col);
    demo.con.print(part.text);
    demo.con.present();
}

}  // namespace

stage::Scene load_schedule(stage::Demo& demo) {
    auto& con = demo.con;
    auto& model = demo.state.model;
    model::clear_for_loading(model);
    con.cls();
    if (count_weeks(model.file_date + ".*") == 0) show_not_found(demo);
    con.cls();
    const std::string file_name = model.file_date + ".SCH";
    const std::string bytes = week_bytes(file_name);
    show_notice_part(demo, maker_notice_parts[0]);
    read_schedule(bytes, file_name, model, [&demo](ReadStage stage) {
        show_notice_part(demo, maker_notice_parts[stage == ReadStage::people_read ? 1 : 2]);
    });
    con.cls();
    return stage::Scene::draw_grid;
}

}  // namespace files

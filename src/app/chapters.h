// The names and titles of the chapters of a pass, in the order of
// stage::Chapter; the scenes mark where each begins (stage::begin_chapter).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "stage/chapter.h"

namespace app {

struct Chapter {
    std::string_view name;   // one word for the command line
    std::string_view label;  // the chapter's title in a recording
};

inline constexpr std::array<Chapter, 13> chapters = {{
    {"opening", "The opening"},
    {"loading", "Loading the week"},
    {"grid", "The grid"},
    {"personnel", "Personnel"},
    {"shifts", "Shifts"},
    {"departments", "Departments"},
    {"messages", "Messages"},
    {"editing", "Editing shifts"},
    {"analysis", "The analysis"},
    {"master", "The master schedule"},
    {"comparison", "The comparison"},
    {"corrections", "The corrections"},
    {"contact", "The contact screen"},
}};
static_assert(chapters.size() == stage::chapter_count);

// Index into `chapters` of `c`; none for Chapter::none.
std::optional<std::size_t> chapter_index(stage::Chapter c);

// The chapter a command line names: its number (1 to 13), its name or its
// label, in any case; none for anything else.
std::optional<std::size_t> chapter_named(std::string_view text);

// "1 opening, 2 loading, ..." for messages and the help.
std::string chapter_list();

}  // namespace app

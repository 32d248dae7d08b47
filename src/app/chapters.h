// The chapters of a pass, as a viewer would name them, and where each one
// begins: read from the demonstration's own state (the scene running, the
// screen numbers, the script phase, the master mode) at each shown frame,
// so that no scene has to announce anything.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "stage/demo.h"
#include "stage/scene.h"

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

// Index into `chapters` of the chapter a frame shown while `scene` runs
// with `state` belongs to; none at the run-again prompt, which ends every
// chapter it follows.
std::optional<std::size_t> chapter_at(stage::Scene scene, const stage::DemoState& state);

// The chapter a command line names: its number (1 to 13), its name or its
// label, in any case; none for anything else.
std::optional<std::size_t> chapter_named(std::string_view text);

// "1 opening, 2 loading, ..." for messages and the help.
std::string chapter_list();

}  // namespace app

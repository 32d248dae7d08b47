// The chapters of a pass, as a viewer would name them. Each scene marks
// where its chapter begins (stage::begin_chapter); every frame presented
// after the mark belongs to that chapter, until the next mark.
#pragma once

#include <cstdint>

namespace stage {

enum class Chapter : std::int8_t {
    none = -1,  // no chapter: before start-up, and at the run-again prompt
    opening,
    loading,
    grid,
    personnel,
    shifts,
    departments,
    messages,
    editing,
    analysis,
    master,
    comparison,
    corrections,
    contact,
};

inline constexpr int chapter_count = static_cast<int>(Chapter::contact) + 1;

}  // namespace stage

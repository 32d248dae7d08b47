// State of the grid's cell editor; it outlives the grid because the changes
// menu and the analysis window save and restore the cursor.
#pragma once

#include <cstdint>
#include <string>

namespace stage {

struct EditorState {
    std::int16_t cursor_row = 0;
    std::int16_t cursor_col = 0;
    std::int16_t cell_part = 0;      // 0 on a shift, 1 on a station symbol
    std::int16_t page_last_row = 0;  // last row holding a person
    std::int16_t saved_row = 0;
    std::int16_t saved_col = 0;
    std::int16_t restore_cursor = 0;
    std::int16_t last_person = 0;    // person of the last shift key
    std::string pending_key;         // key the scheduling scene feeds next
    friend bool operator==(const EditorState&, const EditorState&) = default;
};

}  // namespace stage

// The names of the schedule file's fields.
#include "files/schedule_fields.h"

#include <array>

namespace files {

// Turns a field number into its report name by indexing a fixed table, whose order must match the
// Field enum.
std::string_view field_name(int field) {
    static constexpr std::array<std::string_view, 16> names = {
        "?",
        "people count",
        "name",
        "person extra text",
        "shift count",
        "shift text",
        "shift extra text",
        "shift hours",
        "cell code",
        "cell station",
        "message count",
        "message",
        "last morning code",
        "first evening code",
        "station count",
        "station name",
    };
    // The range check comes before the cast, so 0, -1 or 16 yields "?" instead of an index outside
    // the table.
    return field >= 1 && field <= 15 ? names[static_cast<std::size_t>(field)] : names[0];
}

}  // namespace files

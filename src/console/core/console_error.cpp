/*
 * Builds the message from its arguments: "locate", "row", 30, 1 and 25 give "locate: row 30 is
 * outside 1 to 25".
 */
#include "console/core/console_error.h"

namespace console {

void require_range(const char* operation, const char* what, long value, long lo, long hi) {
    if (value < lo || value > hi) {
        throw ConsoleError(std::string(operation) + ": " + what + " " + std::to_string(value) +
                           " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
    }
}

}  // namespace console

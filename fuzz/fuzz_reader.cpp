// Fuzzes the schedule file reader: any bytes either load or end with a
// FileError, and a loaded file leaves the model within its tables, with
// hours figures that the 16 bits hold. The field reader is fuzzed on its own
// as well, reading every field as text and as a number.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/field_reader.h"
#include "files/file_error.h"
#include "files/schedule_reader.h"
#include "stage/model.h"

namespace {

// Stops the run when a loaded model breaks a limit the reader promises.
void require(bool holds) {
    if (!holds) __builtin_trap();
}

// Reads fields until the end or the first fault, alternating text and numbers.
void read_all_fields(std::string_view bytes) {
    files::FieldReader in(bytes);
    try {
        for (std::size_t i = 0; !in.at_end() && i <= bytes.size(); ++i) {
            if (i % 2 == 0)
                require(in.read_text().size() <= files::max_text_length);
            else
                in.read_integer();
        }
        require(in.at_end());
    } catch (const files::FieldError&) {
    }
}

// Loads the bytes twice into one model, as the demonstration reloads a week,
// drawing the grid's hours in between.
void load_twice(std::string_view bytes) {
    model::ScheduleModel m;
    model::fill_code_letters(m);
    for (int pass = 0; pass < 2; ++pass) {
        try {
            files::read_schedule(bytes, "fuzz.SCH", m);
        } catch (const files::FileError&) {
            return;
        }
        require(m.person_count >= 0 && m.person_count <= model::max_people);
        require(m.shift_count >= 0 && m.shift_count <= model::max_codes);
        require(m.message_count >= 0 && m.message_count <= model::max_messages);
        require(m.station_count == model::stations_in_use);
        model::recompute_hours(m);
        require(m.total_hours >= 0 && m.total_hours <= model::max_people * model::days * 24);
        model::clear_for_loading(m);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    read_all_fields(bytes);
    load_twice(bytes);
    return 0;
}

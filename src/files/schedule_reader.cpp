// The whole-file reader: the field order of a schedule file, where a file
// may end, and the checks that keep every index inside the model.
#include "files/schedule_reader.h"

#include <array>

#include "files/field_reader.h"
#include "files/file_error.h"
#include "files/schedule_fields.h"

namespace files {
namespace {

using model::ScheduleModel;

constexpr std::array<std::string_view, 8> day_names = {
    "", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

constexpr std::int16_t no_station = 32;

std::string person_entry(int p) { return "person " + std::to_string(p); }
std::string shift_entry(int i) {
    return "shift " + std::to_string(i) + " (" + printable(std::string(1, static_cast<char>(64 + i))) + ")";
}
std::string cell_entry(int p, int d) { return person_entry(p) + ", " + std::string(day_names[d]); }

// One reading of one file into a working copy of the model.
class ScheduleReader {
public:
    ScheduleReader(std::string_view bytes, const std::string& file, ScheduleModel& m, const StageHook& hook)
        : in_(bytes), file_(file), m_(m), hook_(hook) {}

    // Reads the fields in file order: people, shift table, grid, messages,
    // analysis bounds, station count and names; each loop stops at the end
    // of the file, and the single fields after it then report the end.
    void read() {
        read_people();
        stage(ReadStage::people_read);
        read_shifts();
        stage(ReadStage::shifts_read);
        read_grid();
        bool ended_in_messages = false;
        if (!in_.at_end()) {
            ended_in_messages = read_messages();
            if (!ended_in_messages) m_.am_last_code = integer(last_morning_code_field, "");
        }
        if (!ended_in_messages) m_.pm_first_code = integer(first_evening_code_field, "");
        integer(station_count_field, "");
        m_.station_count = model::stations_in_use;
        for (int s = 1; s <= model::stations_in_use && !in_.at_end(); ++s)
            m_.station_name[s] = text(station_name_field, "station " + std::to_string(s));
    }

private:
    void stage(ReadStage s) const {
        if (hook_) hook_(s);
    }

    [[noreturn]] void fail(int field, const std::string& entry, const std::string& problem, int line) const {
        throw FileError(file_, line, field, entry, problem);
    }

    // Reads a text field, reporting a fault with this field's number.
    std::string text(int field, const std::string& entry) {
        try {
            return in_.read_text();
        } catch (const FieldError& e) {
            fail(field, entry, e.problem(), e.line());
        }
    }

    // Reads an integer field, reporting a fault with this field's number.
    std::int16_t integer(int field, const std::string& entry) {
        try {
            return in_.read_integer();
        } catch (const FieldError& e) {
            fail(field, entry, e.problem(), e.line());
        }
    }

    // Reads a count and checks it against the size of the table it fills.
    std::int16_t count(int field, int limit) {
        std::int16_t n = integer(field, "");
        if (n < 0 || n > limit)
            fail(field, "", std::string(field_name(field)) + " " + std::to_string(n) + " is outside 0 to " +
                                std::to_string(limit),
                 in_.line());
        return n;
    }

    void read_people() {
        m_.person_count = count(people_count_field, model::max_people);
        for (int p = 1; p <= m_.person_count && !in_.at_end(); ++p) {
            m_.person_name[p] = text(name_field, person_entry(p));
            m_.person_extra[p] = text(person_extra_field, person_entry(p));
        }
    }

    void read_shifts() {
        m_.shift_count = count(shift_count_field, model::max_codes);
        for (int i = 1; i <= m_.shift_count && !in_.at_end(); ++i) {
            m_.shift_text[i] = text(shift_text_field, shift_entry(i));
            m_.shift_extra[i] = text(shift_extra_field, shift_entry(i));
            std::int16_t hours = integer(shift_hours_field, shift_entry(i));
            if (hours < 0 || hours > max_shift_hours)
                fail(shift_hours_field, shift_entry(i),
                     "shift hours " + std::to_string(hours) + " are outside 0 to " + std::to_string(max_shift_hours),
                     in_.line());
            m_.shift_hours[i] = hours;
        }
    }

    // Reads one cell code and checks that it is one character from "@" to "|".
    std::string cell_code(int p, int d) {
        std::string code = text(cell_code_field, cell_entry(p, d));
        if (code.empty()) fail(cell_code_field, cell_entry(p, d), "empty cell code", in_.line());
        if (code.size() > 1)
            fail(cell_code_field, cell_entry(p, d), "cell code \"" + printable(code) + "\" is more than one character",
                 in_.line());
        int c = model::code_char(code);
        if (c < lowest_cell_code || c > highest_cell_code)
            fail(cell_code_field, cell_entry(p, d), "cell code \"" + printable(code) + "\" is outside \"@\" to \"|\"",
                 in_.line());
        return code;
    }

    void read_grid() {
        for (int p = 1; p <= m_.person_count && !in_.at_end(); ++p) {
            for (int d = 1; d <= model::days; ++d) {
                std::string code = cell_code(p, d);
                std::int16_t station = integer(cell_station_field, cell_entry(p, d));
                if (code == "X" || code == "Z") station = no_station;
                const int index = model::code_index(code);
                m_.cell_code[d][p] = code;
                m_.cell_station[d][p] = station;
                m_.code_in_use[index] = code;
            }
        }
    }

    // Reads the message count and the messages; true when the file ended
    // before one of them.
    bool read_messages() {
        m_.message_count = count(message_count_field, model::max_messages);
        for (int i = 1; i <= m_.message_count; ++i) {
            if (in_.at_end()) return true;
            m_.message_text[i] = text(message_field, "message " + std::to_string(i));
        }
        return false;
    }

    FieldReader in_;
    const std::string& file_;
    ScheduleModel& m_;
    const StageHook& hook_;
};

}  // namespace

void read_schedule(std::string_view bytes, const std::string& file_name, ScheduleModel& model,
                   const StageHook& on_stage) {
    ScheduleModel work = model;
    ScheduleReader(bytes, file_name, work, on_stage).read();
    model = std::move(work);
}

}  // namespace files

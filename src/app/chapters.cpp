#include "app/chapters.h"

#include <cctype>

#include "stage/model.h"
#include "stage/state_changes.h"

namespace app {
namespace {

using stage::Scene;

enum Index : std::size_t {
    opening, loading, grid, personnel, shifts, departments, messages, editing, analysis, master, comparison,
    corrections, contact
};
static_assert(contact + 1 == chapters.size());

// The master narration's line that points at the discrepancies to correct.
constexpr int first_correction_line = 21;

// The chapter of the grid and the scheduling scene that runs on it. Each
// chapter begins with the first frame of its own narration, so the frame
// that shows a chapter's last step (the last key, the comparing window)
// still belongs to that chapter.
std::size_t grid_chapter(const stage::DemoState& s) {
    if (s.scene.script_phase == stage::phase::start) return grid;  // the first grid, before the tour
    if (s.model.master_mode == model::master_unused) return s.scene.intro_line == 0 ? editing : analysis;
    if (s.model.master_mode == model::master_record) return master;
    return s.scene.master_line < first_correction_line ? comparison : corrections;
}

// The chapter of a menu visit: the chapter of the screen it opens.
std::size_t menu_chapter(const stage::DemoState& s) {
    switch (s.scene.script_phase) {
        case stage::phase::choose_personnel: return personnel;
        case stage::phase::choose_shifts: return shifts;
        case stage::phase::choose_stations: return departments;
        case stage::phase::choose_messages: return messages;
        default: return editing;  // the visit that goes back to the grid
    }
}

bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::optional<std::size_t> chapter_at(Scene scene, const stage::DemoState& s) {
    switch (scene) {
        case Scene::startup: return opening;
        // The file-loading screen passes the start-up screen number on to
        // prev_screen_id before it draws anything.
        case Scene::opening: return s.model.prev_screen_id == model::screen_startup ? loading : opening;
        case Scene::load_schedule:
            if (s.model.master_mode == model::master_unused) return loading;
            return s.model.master_mode == model::master_record ? master : comparison;
        case Scene::draw_grid:
        case Scene::function_key_bar:
        case Scene::grid_loop: return grid_chapter(s);
        case Scene::dispatcher: return menu_chapter(s);
        case Scene::personnel_screen: return personnel;
        case Scene::shifts_screen: return shifts;
        case Scene::station_screen: return departments;
        case Scene::message_screen: return messages;
        case Scene::contact_screen: return contact;
        case Scene::run_again:
        case Scene::quit: break;
    }
    return std::nullopt;
}

std::optional<std::size_t> chapter_named(std::string_view text) {
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (text == std::to_string(i + 1) || same_text(text, chapters[i].name) || same_text(text, chapters[i].label))
            return i;
    }
    return std::nullopt;
}

std::string chapter_list() {
    std::string out;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(i + 1) + " " + std::string(chapters[i].name);
    }
    return out;
}

}  // namespace app

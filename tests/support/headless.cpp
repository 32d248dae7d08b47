/*
 * Drives a demonstration without a terminal and turns the screens it presents into values a test
 * can compare. HeadlessDemo runs scenes against a key script and, once keep_frames has been
 * called, stores a copy of each presented screen with its tick. The free functions read text,
 * colours or a hash from such a screen, with rows and columns counted from 1. TempDir changes the
 * working directory of the whole process, so objects whose lives overlap must end in reverse
 * order.
 */
#include "headless.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "app/scene_sequence.h"
#include "opening_closing/startup.h"

namespace dptest {

HeadlessDemo::HeadlessDemo() { backend.keep_sounds(); }

void HeadlessDemo::keep_frames() {
    // The observer holds this object's address, which is one reason the class must not be copied.
    backend.add_observer([this](const console::Screen& s, std::int64_t t) { frames.push_back({s, t}); });
}

stage::Scene HeadlessDemo::run(stage::Scene first, std::optional<stage::Scene> stop_at) {
    try {
        // Without stop_at the test never holds, and the run ends by quitting or by the script
        // running out; both come back as quit.
        return app::run_demo(demo, first, [&](stage::Scene s) { return stop_at && s == *stop_at; });
    } catch (const console::ScriptExhausted&) {
        return stage::Scene::quit;
    }
}

void HeadlessDemo::start() { opening_closing::run_startup(demo); }

const Frame* HeadlessDemo::first_frame(const std::function<bool(const Frame&)>& pred) const {
    for (const auto& f : frames)
        if (pred(f)) return &f;
    return nullptr;
}

std::string row_text(const console::Screen& s, int row, int col, int len) {
    // From column 5 to the end this gives cols - 4 cells. A longer len is cut at the last column
    // by the loop, and each cell gives one byte, so out[k] is column col + k.
    if (len < 0) len = console::Screen::cols - col + 1;
    std::string out;
    for (int c = col; c < col + len && c <= console::Screen::cols; ++c)
        out += static_cast<char>(s.read_char(row, c));
    return out;
}

int fg_at(const console::Screen& s, int row, int col) { return console::attribute_fg(s.cell(row, col).attr); }
int bg_at(const console::Screen& s, int row, int col) { return console::attribute_bg(s.cell(row, col).attr); }
bool blink_at(const console::Screen& s, int row, int col) {
    return console::attribute_blink(s.cell(row, col).attr);
}

// The cells lie in one array, two bytes each, so that the library's byte
// hash takes them at once (a cell-by-cell loop is slow in unoptimised builds).
std::uint64_t frame_hash(const console::Screen& s) {
    static_assert(sizeof(console::Cell) == 2);
    constexpr int last = console::Screen::rows * console::Screen::cols - 1;
    const char* first_cell = reinterpret_cast<const char*>(&s.cell(1, 1));
    // The last cell must lie exactly 2 * last bytes after the first, or the view below would not
    // cover the cells row by row.
    if (reinterpret_cast<const char*>(&s.cell(console::Screen::rows, console::Screen::cols)) != first_cell + 2 * last)
        throw std::logic_error("the screen's cells are not one array");
    // std::hash promises equal results only within one run of the program, so these values are not
    // fit to be stored.
    std::uint64_t h = std::hash<std::string_view>{}(std::string_view(first_cell, 2 * (last + 1)));
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ULL; };
    mix(s.cursor_visible());
    if (s.cursor_visible()) {
        // Row 12, column 40 gives 1240. A hidden cursor adds neither place nor shape, so frames
        // that look alike hash alike.
        mix(static_cast<std::uint64_t>(s.raw_row() * 100 + s.raw_col()));
        mix(static_cast<std::uint64_t>(s.shape_start() * 100 + s.shape_end()));
    }
    return h;
}

std::string screen_text(const console::Screen& s) {
    std::string out;
    for (int r = 1; r <= console::Screen::rows; ++r) out += row_text(s, r) + "\n";
    return out;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dptest-XXXXXX").string();
    // mkdtemp replaces the X's in tmpl itself, so the real path is known only after the call.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    old_cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    // The error_code forms keep the destructor from throwing; the old directory is restored before
    // the temporary one is removed.
    std::error_code ec;
    std::filesystem::current_path(old_cwd_, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary);
    out << content;
}

// A relative from is looked up in the current directory, which is normally the temporary one by
// now. An unreadable source yields an empty file.
void TempDir::copy(const std::string& from, const std::string& name) const { write(name, read_file(from)); }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace dptest

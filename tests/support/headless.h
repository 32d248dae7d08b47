// Test support: a demonstration on the headless backend, the frames it
// presented, and readers of screen rows and colours, so that scene tests
// read like the sentences they check.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/core/console.h"
#include "console/core/headless_backend.h"
#include "stage/demo.h"
#include "stage/scene.h"

namespace dptest {

// One presented frame and the tick at which it was presented.
struct Frame {
    console::Screen screen;
    std::int64_t tick;
};

// A demonstration context on the headless backend. Frames are kept only
// when keep_frames is called (a whole pass presents thousands).
class HeadlessDemo {
public:
    HeadlessDemo();
    HeadlessDemo(const HeadlessDemo&) = delete;
    HeadlessDemo& operator=(const HeadlessDemo&) = delete;

    // Adds a key pressed at `tick` ("\r" Enter, " " SPACEBAR, "\0;" F1).
    void key(std::int64_t tick, std::string key) { backend.script().add(tick, std::move(key)); }
    // Starts keeping every presented frame.
    void keep_frames();
    // Runs the scene sequence from `first` until quit or the key script
    // runs out; returns the scene after the last one run when `stop_at`
    // is reached (that scene is not run).
    stage::Scene run(stage::Scene first, std::optional<stage::Scene> stop_at = std::nullopt);
    // Start-up state without running the opening: model reset, colours set.
    void start();
    std::int64_t tick() { return backend.now(); }
    const console::Screen& screen() const { return con.screen(); }
    // First kept frame that satisfies pred, or nullptr.
    const Frame* first_frame(const std::function<bool(const Frame&)>& pred) const;

    console::HeadlessBackend backend;
    console::Console con{backend};
    stage::Demo demo{con};
    std::vector<Frame> frames;
};

// Text of `len` cells of a row from column `col` (to the row's end when len < 0).
std::string row_text(const console::Screen& s, int row, int col = 1, int len = -1);
// Foreground (0-15), background (0-7) and blink of a cell.
int fg_at(const console::Screen& s, int row, int col);
int bg_at(const console::Screen& s, int row, int col);
bool blink_at(const console::Screen& s, int row, int col);
// Hash of what a viewer sees of a frame: cells, and the cursor when it is shown.
std::uint64_t frame_hash(const console::Screen& s);
// The whole screen as 25 lines of text (for failure messages).
std::string screen_text(const console::Screen& s);

// A temporary directory, made the current one while the object lives.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Writes a file in the directory.
    void write(const std::string& name, const std::string& content) const;
    // Copies a file into the directory under `name`.
    void copy(const std::string& from, const std::string& name) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string old_cwd_;
};

// Contents of a file (empty when it cannot be read).
std::string read_file(const std::string& path);

}  // namespace dptest

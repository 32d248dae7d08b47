// dutyplanner-demo: runs the demonstration. Until the terminal backend
// exists it runs headless and prints the final screen as text.
#include <cstdio>
#include <exception>
#include <string>

#include "console/headless_backend.h"
#include "shell/scene_sequence.h"

int main() {
    console::KeyScript script;
    script.add(0, " ");
    console::HeadlessBackend backend(std::move(script));
    console::Console con(backend);
    shell::Demo demo(con);
    try {
        shell::run_demo(demo);
    } catch (const console::ScriptExhausted&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dutyplanner-demo: %s\n", e.what());
        return 1;
    }
    for (int r = 1; r <= console::Screen::rows; ++r) {
        std::string line;
        for (int c = 1; c <= console::Screen::cols; ++c) line += static_cast<char>(con.screen_char(r, c));
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

// frame_log: every frame a headless run of the demonstration presents, as
// the text a UTF-8 terminal shows: a line "@TICK", then the 25 rows of 80
// characters. The page tests compare the web page's screen with it.
//   frame_log DIR KEYS    run in data directory DIR with key script KEYS
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/key_script_parser.h"
#include "console/core/cp437.h"
#include "console/core/headless_backend.h"
#include "app/scene_sequence.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: frame_log DIR KEYS\n", stderr);
        return 2;
    }
    const auto parsed = app::parse_key_script(argv[2]);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "frame_log: %s\n", parsed.error.c_str());
        return 2;
    }
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "frame_log: cannot enter %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    console::HeadlessBackend backend(parsed.script);
    std::string out;
    backend.add_observer([&out](const console::Screen& s, std::int64_t tick) {
        out += '@' + std::to_string(tick) + '\n';
        for (int r = 1; r <= console::Screen::rows; ++r) {
            for (int c = 1; c <= console::Screen::cols; ++c) console::append_utf8(out, console::cp437_to_unicode(s.cell(r, c).ch));
            out += '\n';
        }
        if (out.size() > (1u << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    });
    try {
        app::run_demo_on(backend);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frame_log: the demonstration failed: %s\n", e.what());
        return 1;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

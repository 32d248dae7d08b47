// The page's entry: the demonstration on the browser backend, steered by the
// page's player. The address sets the speed (?speed=F, as --speed), the
// chapter to start at (?chapter=N or NAME, as --start-at) and the kiosk
// (?kiosk, as --kiosk); the sample weeks are those built into the program.
// A seek (a chapter, a point of the pass) interrupts the run and starts it
// again, run ahead on the virtual clock to that point, exactly as a
// headless pass shows it. When the viewer quits, the page keeps the last
// screen until asked to run again or to seek.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/chapters.h"
#include "app/options.h"
#include "app/pass_outline.h"
#include "app/presentation.h"
#include "console/browser/browser_backend.h"
#include "files/week_source.h"
#include "opening_closing/opening_texts.h"
#include "stage/narrator.h"

namespace {

// The value of one of the address's parameters, if it has it (free it).
EM_JS(char*, page_parameter, (const char* name), {
    const text = dpPage.parameter(UTF8ToString(name));
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const buf = _malloc(size);
    stringToUTF8(text, buf, size);
    return buf;
});
EM_JS(void, page_note, (const char* text), { dpPage.note(UTF8ToString(text)); });
EM_JS(void, page_chapters, (const double* starts, int count, const char* names, double end), {
    dpPage.chapters(Array.from(HEAPF64.subarray(starts >> 3, (starts >> 3) + count)),
                    JSON.parse(UTF8ToString(names)), end);
});
EM_JS(void, page_running, (), { dpPage.running(); });
EM_JS(void, page_ended, (const char* error), { dpPage.ended(error ? UTF8ToString(error) : null); });
// Sleeps until the page asks for another run (after the viewer quit).
EM_ASYNC_JS(void, page_wait_for_run, (), { await dpPage.waitForRun(); });
EM_JS(void, page_run_asked, (), { dpPage.runAsked(); });

std::optional<std::string> parameter(const char* name) {
    char* raw = page_parameter(name);
    if (!raw) return std::nullopt;
    std::string text(raw);
    std::free(raw);
    return text;
}

double speed_from_address() {
    const auto text = parameter("speed");
    if (!text) return 1.0;
    if (const auto speed = app::parse_speed(*text)) return *speed;
    page_note("The speed in the address is not a number from 0.1 to 100: running at speed 1.");
    return 1.0;
}

std::size_t chapter_from_address() {
    const auto text = parameter("chapter");
    if (!text) return 0;
    if (const auto chapter = app::chapter_named(*text)) return *chapter;
    page_note("The chapter in the address is not one of 1 to 13 or their names: starting at the opening.");
    return 0;
}

// What the viewer's keys do now, as the page's player reads the number:
// the SPACEBAR starts (the notice), suspends (running) or resumes; R and Q
// answer the prompt.
enum PageState : int { running = 0, notice = 1, suspended = 2, prompt = 3 };

// Whether the screen shows `text` from (row, col).
bool shows(const console::Screen& s, int row, int col, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (s.read_char(row, col + static_cast<int>(i)) != static_cast<unsigned char>(text[i])) return false;
    return true;
}

int page_state(const app::Presentation& shown, const console::Screen& s) {
    using namespace opening_closing;
    switch (shown.scene()) {
        case stage::Scene::run_again:
        case stage::Scene::quit: return prompt;
        default: break;
    }
    // The notice's "press the spacebar" line (row 14 from column 25) stays
    // until the SPACEBAR; the resume prompt fills row 25 while suspended.
    static const std::string press = std::string(press_the) + std::string(press_key) + std::string(press_rest);
    if (shows(s, 14, 25, press)) return notice;
    return shows(s, console::Screen::rows, 1, stage::resume_prompt) ? suspended : running;
}

// The player's state the exported functions below change.
struct Player {
    console::BrowserBackend* backend = nullptr;
    app::PassOutline outline;
    app::PresentOptions next;  // where the next run starts
    bool live = false;         // a run is under way (else the viewer quit)
};
Player player;

// Starts the run again with `options`: interrupts the run under way, or
// wakes the page's wait after the viewer quit.
void start_again(app::PresentOptions options) {
    options.kiosk = player.next.kiosk;
    player.next = options;
    if (player.live)
        player.backend->interrupt();
    else
        page_run_asked();
}

}  // namespace

// Called by the page's player (web/player.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE void dp_seek_chapter(int index) {
    if (index < 0 || index >= static_cast<int>(app::chapters.size())) return;
    app::PresentOptions options;
    options.start_chapter = static_cast<std::size_t>(index);
    start_again(options);
}

// A point of the pass, in ticks (the run-again prompt at the latest).
EMSCRIPTEN_KEEPALIVE void dp_seek_tick(double tick) {
    app::PresentOptions options;
    options.start_tick = std::clamp(static_cast<std::int64_t>(tick), std::int64_t{0}, player.outline.end);
    start_again(options);
}

EMSCRIPTEN_KEEPALIVE void dp_run_again() { start_again(app::PresentOptions{}); }

EMSCRIPTEN_KEEPALIVE void dp_set_speed(double speed) {
    if (player.backend && speed >= app::min_speed && speed <= app::max_speed) player.backend->set_speed(speed);
}

EMSCRIPTEN_KEEPALIVE void dp_hold(int held) {
    if (player.backend) player.backend->hold(held != 0);
}

}  // extern "C"

int main() {
    try {
        files::set_week_source(files::WeekSource::built_in);
        player.outline = app::outline_pass();
        {
            std::string names = "[";
            for (std::size_t i = 0; i < app::chapters.size(); ++i)
                names += std::string(i ? "," : "") + "[\"" + std::string(app::chapters[i].name) + "\",\"" +
                         std::string(app::chapters[i].label) + "\"]";
            names += "]";
            std::array<double, app::chapters.size()> starts{};
            std::copy(player.outline.starts.begin(), player.outline.starts.end(), starts.begin());
            page_chapters(starts.data(), static_cast<int>(app::chapters.size()), names.c_str(),
                          static_cast<double>(player.outline.end));
        }
        console::BrowserBackend backend(speed_from_address());
        player.backend = &backend;
        player.next.start_chapter = chapter_from_address();
        player.next.kiosk = parameter("kiosk").has_value();
        for (bool first = true;; first = false) {
            if (!first) backend.restart_clock();  // each run counts its ticks from its start
            app::Presentation shown(backend, player.next);
            backend.observe([&shown] { return shown.now(); },
                            [&shown](const console::Screen& s) { return page_state(shown, s); });
            player.live = true;
            page_running();
            try {
                shown.run();
            } catch (const console::Interrupted&) {
                continue;  // a seek: player.next says where to
            }
            player.live = false;
            backend.observe({}, {});
            page_ended(nullptr);
            page_wait_for_run();
        }
    } catch (const std::exception& e) {
        page_ended(e.what());
        return 1;
    }
    return 0;
}

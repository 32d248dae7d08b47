// The page's entry: the demonstration on the browser backend. The speed
// comes from the page's address (?speed=F, as --speed); the sample weeks
// are those built into the program. When the run ends (Q at the prompt)
// the page keeps the last screen and says how to run it again.
#include <emscripten.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/scene_sequence.h"
#include "console/browser/browser_backend.h"
#include "files/week_source.h"

namespace {

// The value of the address's speed parameter, if it has one.
EM_JS(char*, page_speed_text, (), {
    const text = dpPage.speedParameter();
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const buf = _malloc(size);
    stringToUTF8(text, buf, size);
    return buf;
});
EM_JS(void, page_note, (const char* text), { dpPage.note(UTF8ToString(text)); });
EM_JS(void, page_ended, (const char* error), { dpPage.ended(error ? UTF8ToString(error) : null); });

double speed_from_address() {
    char* raw = page_speed_text();
    if (!raw) return 1.0;
    const std::string text(raw);
    std::free(raw);
    if (const auto speed = app::parse_speed(text)) return *speed;
    page_note("The speed in the address is not a number from 0.1 to 100: running at speed 1.");
    return 1.0;
}

}  // namespace

int main() {
    try {
        files::set_week_source(files::WeekSource::built_in);
        console::BrowserBackend backend(speed_from_address());
        app::run_demo_on(backend);
        page_ended(nullptr);
    } catch (const std::exception& e) {
        page_ended(e.what());
        return 1;
    }
    return 0;
}

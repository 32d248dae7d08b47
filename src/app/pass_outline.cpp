#include "app/pass_outline.h"

#include <stdexcept>

#include "app/presentation.h"
#include "console/core/headless_backend.h"

namespace app {

PassOutline outline_pass() {
    console::HeadlessBackend backend(whole_pass_keys());
    Presentation pass(backend, PresentOptions{});
    PassOutline outline;
    std::size_t next = 0;  // the chapter whose first frame comes next
    bool ended = false;
    backend.add_observer([&](const console::Screen&, std::int64_t tick) {
        const auto c = pass.chapter();
        if (!c) {
            if (!ended) outline.end = tick;
            ended = true;
            return;
        }
        while (next <= *c && next < chapters.size()) outline.starts[next++] = tick;
    });
    pass.run();  // ends at the run-again prompt, the SPACEBAR its only key
    if (next != chapters.size() || !ended) throw std::runtime_error("a pass did not show every chapter");
    return outline;
}

}  // namespace app

/*
 * Stores an ending signal in a flag that the run polls through check(), and puts the former
 * actions back by the index they were saved under.
 */
#include "app/headless_signals.h"

#include "console/terminal/terminal.h"

namespace app {
namespace {

volatile std::sig_atomic_t g_headless_signal = 0;

extern "C" void note_headless_signal(int signo) { g_headless_signal = signo; }

}  // namespace

HeadlessSignals::HeadlessSignals() : signals_(console::ending_signals()), old_(signals_.size()) {
    // Cleared before the handlers go in: an earlier run's signal is forgotten, and one arriving
    // from now on is not wiped.
    g_headless_signal = 0;
    struct sigaction sa {};
    sa.sa_handler = note_headless_signal;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], &sa, &old_[i]);
}

HeadlessSignals::~HeadlessSignals() {
    for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], &old_[i], nullptr);
}

int HeadlessSignals::noted() const { return g_headless_signal; }

void HeadlessSignals::check() const {
    if (g_headless_signal) throw console::Interrupted(g_headless_signal);
}

}  // namespace app

// The headless backend of an export: the virtual clock and key script of
// a headless run, with every frame, tone and sentence passed to a Sink.
#pragma once

#include "console/core/headless_backend.h"
#include "export/sink.h"

namespace exporter {

class CaptureBackend : public console::HeadlessBackend {
public:
    CaptureBackend(console::KeyScript script, Sink& sink) : HeadlessBackend(std::move(script)), sink_(sink) {}

    void sound(int freq, double ticks) override {
        HeadlessBackend::sound(freq, ticks);
        sink_.sound(now(), freq, ticks);
    }
    void typing(std::string_view text) override { sink_.sentence(now(), text); }

private:
    Sink& sink_;
};

}  // namespace exporter

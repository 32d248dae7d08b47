// What a first run of a pass learns for the export that follows it: where
// it begins and ends, its chapters, tones and sentences. A video needs
// these before its frames (ffmpeg reads the sound, chapters and subtitles
// as inputs of their own), and the progress bar needs the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/sink.h"

namespace exporter {

struct Mark {
    std::int64_t tick;
    std::string text;  // a chapter's label, or a sentence in UTF-8
};

struct Tone {
    std::int64_t tick;
    int freq;
    double ticks;
};

class PassSummary : public Sink {
public:
    void frame(const console::Screen&, std::int64_t tick) override;
    void chapter(std::int64_t tick, std::string_view label) override { chapters.push_back({tick, std::string(label)}); }
    void sound(std::int64_t tick, int freq, double ticks) override { tones.push_back({tick, freq, ticks}); }
    void sentence(std::int64_t tick, std::string_view text) override;
    void finish(std::int64_t tick) override { end_tick = tick; }

    std::optional<std::int64_t> first_tick;
    std::int64_t end_tick = 0;
    std::vector<Mark> chapters;
    std::vector<Tone> tones;
    std::vector<Mark> sentences;
};

}  // namespace exporter

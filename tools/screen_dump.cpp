// screen_dump: runs the demonstration on the headless backend in a data
// directory and writes the first presented frame that shows the given texts
// as a text dump (see frame_query.h), for screenshots made from it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "frame_query.h"

int main(int argc, char** argv) {
    const auto parsed = screen_dump::parse_args(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options && parsed.error.empty()) {  // asked for help
        std::cout << screen_dump::usage_text;
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "screen_dump: " << parsed.error << "\n" << screen_dump::usage_text;
        return 2;
    }
    auto options = *parsed.options;
    // The output names a file as seen from where the tool was started.
    if (!options.output.empty()) options.output = std::filesystem::absolute(options.output).string();
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
        std::cerr << "screen_dump: cannot enter " << options.directory << ": " << std::strerror(errno)
                  << "\n";
        return 2;
    }
    std::optional<screen_dump::FoundFrame> found;
    try {
        found = screen_dump::find_frame(options.query);
    } catch (const std::exception& e) {
        std::cerr << "screen_dump: the demonstration failed: " << e.what() << "\n";
        return 2;
    }
    if (!found) {
        std::cerr << "screen_dump: the run ended without the frame asked for (frame "
                  << options.query.nth << " showing the texts)\n";
        return 1;
    }
    const std::string text =
        options.tick_only ? std::to_string(found->tick) + "\n" : screen_dump::dump_text(found->screen);
    if (options.output.empty()) {
        std::cout << text << std::flush;
        return std::cout ? 0 : 2;
    }
    std::ofstream out(options.output, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "screen_dump: cannot write " << options.output << "\n";
        return 2;
    }
    return 0;
}

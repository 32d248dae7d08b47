// The sample weeks for tests that run whole passes: the program's -C
// option naming them, or copies of them in a test's own directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dptest {

// "-C <data folder>" when the sample data folder exists, else nothing.
inline std::vector<std::string> sample_data_args() {
    if (!std::filesystem::is_directory(DP_DATA)) return {};
    return {"-C", DP_DATA};
}

// A program's command line on the sample weeks, with args after them.
inline std::vector<std::string> argv_on_sample_data(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {program};
    const auto data = sample_data_args();
    argv.insert(argv.end(), data.begin(), data.end());
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Copies the sample schedule files (*.SCH) into dir.
inline void copy_sample_weeks(const std::string& dir) {
    if (!std::filesystem::is_directory(DP_DATA)) return;
    for (const auto& entry : std::filesystem::directory_iterator(DP_DATA))
        if (entry.path().extension() == ".SCH")
            std::filesystem::copy_file(entry.path(), std::filesystem::path(dir) / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

}  // namespace dptest

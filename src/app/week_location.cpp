// Choosing where the schedule files come from, and the up-front check of
// the chosen directory's files.
#include "app/week_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "files/file_error.h"
#include "files/schedule_file.h"
#include "app/install_paths.h"

namespace app {
namespace {

std::string in_directory(const std::string& directory, std::string_view name) {
    return directory + "/" + std::string(name);
}

// True when both schedule files have an entry (of any kind) in directory.
bool holds_both(const std::string& directory) {
    return std::all_of(week_file_names.begin(), week_file_names.end(), [&directory](std::string_view name) {
        struct stat st {};
        return ::stat(in_directory(directory, name).c_str(), &st) == 0;
    });
}

// "09-09-99.SCH: file not found; MASTER.SCH: ..." for each file of
// directory that cannot be read, or "".
std::string unreadable_files(const std::string& directory) {
    std::string report;
    for (std::string_view name : week_file_names) {
        try {
            files::read_file_bytes(in_directory(directory, name));
        } catch (const files::FileError& e) {
            if (!report.empty()) report += "; ";
            report += std::string(name) + ": " + e.problem();
        }
    }
    return report;
}

std::string joined(const std::vector<std::string>& dirs) {
    std::string out;
    for (const auto& d : dirs) out += (out.empty() ? "" : ", ") + d;
    return out;
}

// The chosen directory, or its one-line report when a file there cannot be read.
WeekLocation chosen(std::string directory, std::vector<std::string> looked_in) {
    WeekLocation w;
    w.source = files::WeekSource::current_directory;
    w.directory = std::move(directory);
    w.looked_in = std::move(looked_in);
    const std::string problems = unreadable_files(w.directory);
    if (!problems.empty()) w.error = problems + " (looked in " + joined(w.looked_in) + ")";
    return w;
}

}  // namespace

std::vector<std::string> installed_data_dirs() {
    std::vector<std::string> dirs;
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        const std::filesystem::path bin = std::filesystem::path(std::string(exe, static_cast<std::size_t>(n))).parent_path();
        if (bin.filename() == bin_dir_name)
            dirs.push_back((bin / data_dir_from_bin).lexically_normal().string());
    }
    if (std::find(dirs.begin(), dirs.end(), install_data_dir) == dirs.end()) dirs.emplace_back(install_data_dir);
    return dirs;
}

WeekLocation locate_weeks(const std::string& named, const std::string& current,
                          const std::vector<std::string>& installed) {
    if (!named.empty()) return chosen(named, {named});
    std::vector<std::string> looked_in;
    std::vector<std::string> candidates;
    if (!current.empty()) candidates.push_back(current);
    candidates.insert(candidates.end(), installed.begin(), installed.end());
    for (const auto& dir : candidates) {
        looked_in.push_back(dir);
        if (holds_both(dir)) return chosen(dir, looked_in);
    }
    WeekLocation w;
    w.looked_in = std::move(looked_in);
    return w;
}

}  // namespace app

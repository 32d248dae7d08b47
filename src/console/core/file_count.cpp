/*
 * Counts directory entries by splitting the pattern at its last slash, then testing each name
 * against the final component, the only part where wildcards count.
 */
#include "console/core/file_count.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>

namespace console {

bool wildcard_match(std::string_view pattern, std::string_view name) {
    // Iterative match with one backtrack point for the last "*" seen.
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // Lets the last star take one more character and retries: for "*ab" on "aab", b fails
            // at index 1, so matching restarts there with the a after the star.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

int file_count(std::string_view pattern) {
    if (pattern.empty() || pattern.size() > 64) return 0;
    std::string dir = ".";
    std::string_view name_pattern = pattern;
    if (auto slash = pattern.rfind('/'); slash != std::string_view::npos) {
        // A slash at position 0 leaves nothing before it, so the root is named outright.
        dir = slash == 0 ? "/" : std::string(pattern.substr(0, slash));
        name_pattern = pattern.substr(slash + 1);
    }
    if (name_pattern.empty()) return 0;
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    int count = 0;
    while (dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || !wildcard_match(name_pattern, name)) continue;
        struct stat st {};
        std::string path = dir + "/" + std::string(name);
        // stat follows links, so a link to a directory is left out, while an entry whose stat
        // fails, such as a dangling link, is still counted.
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        ++count;
    }
    closedir(d);
    return count;
}

}  // namespace console

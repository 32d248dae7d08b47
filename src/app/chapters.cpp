/*
 * Converts between a chapter's enumerator, the text a user types for it and its index into
 * `chapters`. Users count from 1 and the table from 0, so "3" names index 2, the grid.
 */
#include "app/chapters.h"

#include <cctype>

namespace app {
namespace {

bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // std::tolower is undefined for a negative char, hence the casts to unsigned char.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::optional<std::size_t> chapter_index(stage::Chapter c) {
    // none has no row in the table; the other enumerators serve as indices as they are.
    if (c == stage::Chapter::none) return std::nullopt;
    return static_cast<std::size_t>(c);
}

std::optional<std::size_t> chapter_named(std::string_view text) {
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (text == std::to_string(i + 1) || same_text(text, chapters[i].name) || same_text(text, chapters[i].label))
            return i;
    }
    return std::nullopt;
}

std::string chapter_list() {
    std::string out;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(i + 1) + " " + std::string(chapters[i].name);
    }
    return out;
}

}  // namespace app
